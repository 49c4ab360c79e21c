# The driver's part in the program: the window title, the places of the
# shipped font, the program's sound around the Allegro system going down and
# up.  The last case opens a window, so it runs on a virtual X server of its
# own.
add_executable(allegro_wiring_test ${CMAKE_CURRENT_LIST_DIR}/wiring_test.cpp)
target_include_directories(allegro_wiring_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(allegro_wiring_test PRIVATE vell_driver_allegro vell_glk_windows vell_glk_core vell_blorb
  vell_test_support GTest::gtest GTest::gtest_main Threads::Threads)
target_compile_definitions(allegro_wiring_test PRIVATE
  VELL_FONT_DATAFILE="${VELL_FONT_DATAFILE}"
  VELL_ALSA_NULL_CONF="${PROJECT_SOURCE_DIR}/tests/drivers/allegro/alsa_null.conf")
add_dependencies(allegro_wiring_test vell_font_datafile)

foreach(case AllegroWiring.WindowTitleNamesTheStoryFile
             AllegroWiring.AFatalExitStopsTheProgramsSoundFirst
             FontPlaces.TheShippedFontIsFoundInTheProgramsPlacesUnlessThePlayerNamedOne)
  add_test(NAME ${case} COMMAND allegro_wiring_test --gtest_filter=${case})
endforeach()
add_test(NAME AllegroWiringDisplay.TheProgramsSoundFollowsTheSystemDownAndUp
  COMMAND ${PROJECT_SOURCE_DIR}/tests/programs/allegro/under_xvfb.sh $<TARGET_FILE:allegro_wiring_test>
          --gtest_filter=AllegroWiringDisplay.TheProgramsSoundFollowsTheSystemDownAndUp)
