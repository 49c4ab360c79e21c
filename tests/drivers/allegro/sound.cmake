set(sound_dir ${PROJECT_SOURCE_DIR}/drivers/allegro)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SOUND_ALLEGRO4 REQUIRED IMPORTED_TARGET allegro)
pkg_check_modules(SOUND_LIBXMP REQUIRED IMPORTED_TARGET libxmp)

vell_test(allegro_aiff_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/aiff_test.cpp
    ${sound_dir}/aiff_decode.cpp
    ${sound_dir}/aiff_sample.cpp
  LIBS PkgConfig::SOUND_ALLEGRO4)

vell_test(allegro_module_player_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/module_player_test.cpp
    ${sound_dir}/module_player.cpp
  LIBS PkgConfig::SOUND_LIBXMP)

vell_test(allegro_sound_channels_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sound_channels_test.cpp
    ${sound_dir}/sound_channels.cpp
    ${sound_dir}/sound_play.cpp
    ${sound_dir}/aiff_decode.cpp
    ${PROJECT_SOURCE_DIR}/tests/glk/core/events_fakes.cpp
    ${PROJECT_SOURCE_DIR}/tests/glk/core/no_windows.cpp
    ${PROJECT_SOURCE_DIR}/tests/glk/core/other_objects_fake.cpp
  LIBS vell_blorb vell_glk_core vell_glk_dispatch vell_test_support)
