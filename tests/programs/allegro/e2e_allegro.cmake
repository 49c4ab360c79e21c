# vell-allegro end to end: each case on a virtual X server of its own
# (xvfb-run through under_xvfb.sh), typed at with xdotool, read back from the
# screen and from the program's BMP captures.
find_package(X11 REQUIRED)
find_program(VELL_XVFB_RUN xvfb-run REQUIRED)
find_program(VELL_XDOTOOL xdotool REQUIRED)

# The session that starts the program, types and reads back: shared by the
# end-to-end programs of this folder.
add_library(vell_allegro_session OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/allegro_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_probe.cpp)
target_include_directories(vell_allegro_session PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vell_allegro_session PUBLIC X11::X11 vell_test_support GTest::gtest)
target_compile_definitions(vell_allegro_session PUBLIC
  VELL_ALLEGRO_PATH="$<TARGET_FILE:vell-allegro>"
  VELL_DEMO_BLORB="${VELL_DEMO_BLORB}"
  VELL_ALSA_NULL_CONF="${PROJECT_SOURCE_DIR}/tests/drivers/allegro/alsa_null.conf")
add_dependencies(vell_allegro_session vell-allegro vell_demo_blorb vell_allegro_font)

# An end-to-end program of `source` and one test per case: a case is the
# test's full name (Suite.Case, or Prefix/Suite.Case/Param), and the test is
# named `prefix` and the case's last part.
function(vell_allegro_e2e target source prefix)
  add_executable(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${source})
  target_link_libraries(${target} PRIVATE vell_allegro_session GTest::gtest_main Threads::Threads)
  vell_uses_stories(${target})
  foreach(case ${ARGN})
    string(REGEX REPLACE "^.*[./]" "" short ${case})
    add_test(NAME ${prefix}_${short}
      COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/under_xvfb.sh $<TARGET_FILE:${target}>
              --gtest_filter=${case})
    set_tests_properties(${prefix}_${short} PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

vell_allegro_e2e(allegro_e2e_test e2e_allegro_test.cpp vell_allegro_e2e
  AllegroEndToEnd.DemoOpensA640x480WindowAndPlaysTypedCommands
  AllegroEndToEnd.CaptureHoldsWhatTheWindowShowsWithThePictures
  AllegroEndToEnd.AltF1OpensTheSetupMenu
  AllegroEndToEnd.CloseButtonEndsTheRunWithFilesClosed
  AllegroEndToEnd.ShellEscapeGivesTheWindowUpAndTakesItBack
  AllegroEndToEnd.StartUpFailuresPrintTheirMessages
  AllegroEndToEnd.DeleteAndCtrlDeleteActAsTheirKeys
  AllegroEndToEnd.ShiftTabOpensTheLinkChooser
  AllegroEndToEnd.ChordsReleasedAtOnceKeepTheirModifiers
  AllegroEndToEnd.KeysTypedWithNoDelayAllArrive
  AllegroEndToEnd.TimerKeepsTickingAfterAKeypadDigit)
