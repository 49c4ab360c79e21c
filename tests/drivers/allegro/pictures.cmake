# Pictures and graphics windows of the graphics build, on memory bitmaps
# (Allegro started without a display).  Nothing here ends through a fatal
# error, so the sanitizer build checks these programs for leaks too.
function(vell_picture_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VELL_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1")
endfunction()

vell_picture_test(image_decode_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/image_decode_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_test_surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_fixtures.cpp
  LIBS vell_driver_allegro)

vell_picture_test(picture_window_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/picture_fakes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_cache_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_textbuf_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_test_surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_fixtures.cpp
  LIBS vell_message_line_watch vell_fake_screen vell_driver_allegro vell_test_support)
