vell_test(allegro_aiff_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/aiff_test.cpp
  LIBS vell_driver_allegro)

vell_test(allegro_sound_samples_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_samples_test.cpp
  LIBS vell_driver_allegro)

vell_test(allegro_module_player_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_player_test.cpp
  LIBS vell_driver_allegro)

vell_test(allegro_sound_channels_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_channels_test.cpp
  LIBS vell_events_fakes vell_fake_screen vell_driver_allegro vell_test_support)

# Real Allegro sound needs an X server: each case runs under its own
# virtual one (fixed display numbers apart from other tests).
add_executable(allegro_sound_device_test ${CMAKE_CURRENT_LIST_DIR}/sound_device_test.cpp)
target_include_directories(allegro_sound_device_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(allegro_sound_device_test PRIVATE VELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(allegro_sound_device_test PRIVATE vell_events_fakes vell_fake_screen
  vell_driver_allegro vell_test_support GTest::gtest GTest::gtest_main)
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
