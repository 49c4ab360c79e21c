vell_test(allegro_banner_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/banner_test.cpp
  LIBS vell_allegro_build vell_glk_core vell_test_support)
