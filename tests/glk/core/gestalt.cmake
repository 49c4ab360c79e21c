vell_test(glk_core_gestalt_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gestalt_test.cpp
  LIBS vell_fake_screen vell_glk_core vell_test_support)
