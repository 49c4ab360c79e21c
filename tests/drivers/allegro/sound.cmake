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
