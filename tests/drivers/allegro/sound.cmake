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

vell_test(allegro_sound_samples_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sound_samples_test.cpp
    ${sound_dir}/sound_samples.cpp
    ${sound_dir}/aiff_decode.cpp
    ${sound_dir}/aiff_sample.cpp
  LIBS PkgConfig::SOUND_ALLEGRO4)

vell_test(allegro_module_player_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/module_player_test.cpp
    ${sound_dir}/module_player.cpp
    ${sound_dir}/module_check.cpp
  LIBS PkgConfig::SOUND_LIBXMP)

vell_test(allegro_sound_channels_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sound_channels_test.cpp
    ${sound_dir}/sound_channels.cpp
    ${sound_dir}/sound_play.cpp
    ${sound_dir}/aiff_decode.cpp
    ${PROJECT_SOURCE_DIR}/glk/windows/event_wait.cpp
  LIBS vell_events_fakes vell_other_objects_fake vell_linked_glk_objects vell_fake_screen vell_blorb vell_glk_core vell_glk_dispatch vell_test_support)

# Real Allegro sound needs an X server: each case runs under its own
# virtual one (fixed display numbers apart from other tests).
add_executable(allegro_sound_device_test
  ${CMAKE_CURRENT_LIST_DIR}/sound_device_test.cpp
  ${sound_dir}/sound_channels.cpp
  ${sound_dir}/sound_play.cpp
  ${sound_dir}/sound_allegro.cpp
  ${sound_dir}/sound_samples.cpp
  ${sound_dir}/aiff_decode.cpp
  ${sound_dir}/aiff_sample.cpp
  ${sound_dir}/module_player.cpp
  ${sound_dir}/module_check.cpp
  ${sound_dir}/module_allegro_stream.cpp
  ${PROJECT_SOURCE_DIR}/glk/windows/event_wait.cpp
  ${PROJECT_SOURCE_DIR}/tests/glk/core/events_fakes.cpp
  ${PROJECT_SOURCE_DIR}/tests/glk/core/other_objects_fake.cpp)
target_include_directories(allegro_sound_device_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(allegro_sound_device_test PRIVATE VELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(allegro_sound_device_test PRIVATE vell_fake_screen vell_blorb vell_glk_core vell_glk_dispatch
  vell_test_support PkgConfig::SOUND_ALLEGRO4 PkgConfig::SOUND_LIBXMP GTest::gtest GTest::gtest_main)
find_program(VELL_XVFB_RUN xvfb-run REQUIRED)
set(display 171)
foreach(case PlaysThroughTheAlsaNullDevice WithoutADeviceOnlyLoopingSoundsPlayOn
             NothingOfTheSoundLibraryReachesTheTerminal AModuleWithNoChannelsIsRefusedAndSoundGoesOn)
  add_test(NAME SoundDevice.${case}
    COMMAND ${VELL_XVFB_RUN} -a -n ${display} $<TARGET_FILE:allegro_sound_device_test>
            --gtest_filter=SoundDevice.${case})
  # A sound that hangs the refill hangs the case: fail it soon.
  set_tests_properties(SoundDevice.${case} PROPERTIES TIMEOUT 60)
  math(EXPR display "${display} + 1")
endforeach()
