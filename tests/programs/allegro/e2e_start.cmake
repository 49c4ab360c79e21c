# vell-allegro's start-up and ways out end to end: each case (each row of
# the signal table too) on a virtual X server of its own.
add_executable(allegro_start_e2e_test
  ${CMAKE_CURRENT_LIST_DIR}/e2e_start_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/allegro_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_probe.cpp)
target_include_directories(allegro_start_e2e_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(allegro_start_e2e_test PRIVATE X11::X11 GTest::gtest GTest::gtest_main Threads::Threads)
target_compile_definitions(allegro_start_e2e_test PRIVATE
  VELL_ALLEGRO_PATH="$<TARGET_FILE:vell-allegro>"
  VELL_DEMO_BLORB="${VELL_DEMO_BLORB}"
  VELL_ALSA_NULL_CONF="${PROJECT_SOURCE_DIR}/tests/drivers/allegro/alsa_null.conf")
add_dependencies(allegro_start_e2e_test vell-allegro vell_demo_blorb vell_allegro_font)
vell_uses_stories(allegro_start_e2e_test)

foreach(case
    AllegroStartEndToEnd.LatinOneShowsAsItIsUnlessTurnedOff
    AllegroStartEndToEnd.StartsThatCannotGoOnSayWhy
    AllegroStartEndToEnd.CloseButtonEndsABusyStory
    Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGTERM
    Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGUSR1
    Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGALRM
    Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGXCPU
    Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGPIPE
    Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGXFSZ
    Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SaveUnderAFileSizeLimit)
  string(REGEX REPLACE "^.*[./]" "" short ${case})
  add_test(NAME vell_allegro_start_e2e_${short}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/under_xvfb.sh $<TARGET_FILE:allegro_start_e2e_test>
            --gtest_filter=${case})
  set_tests_properties(vell_allegro_start_e2e_${short} PROPERTIES TIMEOUT 300)
endforeach()
