# The graphics screen driver without a display: Allegro's SYSTEM_NONE,
# memory bitmaps, scripted keys and mouse.
vell_test(allegro_driver_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/allegro_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/allegro_draw_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/allegro_font_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/font_fixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/allegro_input_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/allegro_start_test.cpp
  LIBS vell_driver_allegro vell_test_support)
target_compile_definitions(allegro_driver_test PRIVATE VELL_FONT_DATAFILE="${VELL_FONT_DATAFILE}")
add_dependencies(allegro_driver_test vell_font_datafile)
