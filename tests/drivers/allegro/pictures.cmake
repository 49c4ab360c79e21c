# Pictures and graphics windows of the graphics build, on memory bitmaps
# (Allegro started without a display).
vell_test(image_decode_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/image_decode_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_test_surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_fixtures.cpp
  LIBS vell_driver_allegro)

vell_test(picture_window_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/picture_fakes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_cache_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_textbuf_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_test_surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_fixtures.cpp
  LIBS vell_driver_allegro vell_glk_windows vell_glk_core vell_blorb vell_test_support
       vell_driver_allegro)
