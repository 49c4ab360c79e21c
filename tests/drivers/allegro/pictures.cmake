# Pictures and graphics windows of the graphics build, on memory bitmaps
# (Allegro started without a display).
vell_test(image_decode_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/image_decode_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_test_surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_fixtures.cpp
  LIBS vell_driver_allegro)
