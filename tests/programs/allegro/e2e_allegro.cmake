# vell-allegro end to end: each case on a virtual X server of its own
# (xvfb-run through under_xvfb.sh), typed at with xdotool, read back from the
# screen and from the program's BMP captures.
find_package(X11 REQUIRED)
add_executable(allegro_e2e_test
  ${CMAKE_CURRENT_LIST_DIR}/e2e_allegro_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/allegro_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_probe.cpp)
target_include_directories(allegro_e2e_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(allegro_e2e_test PRIVATE X11::X11 GTest::gtest GTest::gtest_main Threads::Threads)
target_compile_definitions(allegro_e2e_test PRIVATE
  VELL_ALLEGRO_PATH="$<TARGET_FILE:vell-allegro>"
  VELL_DEMO_BLORB="${VELL_DEMO_BLORB}"
  VELL_ALSA_NULL_CONF="${PROJECT_SOURCE_DIR}/tests/drivers/allegro/alsa_null.conf")
add_dependencies(allegro_e2e_test vell-allegro vell_demo_blorb vell_allegro_font)
vell_uses_stories(allegro_e2e_test)

find_program(VELL_XVFB_RUN xvfb-run REQUIRED)
find_program(VELL_XDOTOOL xdotool REQUIRED)
foreach(case
    DemoOpensA640x480WindowAndPlaysTypedCommands
    CaptureHoldsWhatTheWindowShowsWithThePictures
    AltF1OpensTheSetupMenu
    CloseButtonEndsTheRunWithFilesClosed
    ShellEscapeGivesTheWindowUpAndTakesItBack
    StartUpFailuresPrintTheirMessages
    DeleteAndCtrlDeleteActAsTheirKeys
    ShiftTabOpensTheLinkChooser
    TimerKeepsTickingAfterAKeypadDigit)
  add_test(NAME vell_allegro_e2e_${case}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/under_xvfb.sh $<TARGET_FILE:allegro_e2e_test>
            --gtest_filter=AllegroEndToEnd.${case})
  set_tests_properties(vell_allegro_e2e_${case} PROPERTIES TIMEOUT 300)
endforeach()
