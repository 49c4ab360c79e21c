vell_test(glk_core_config_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/config_test.cpp
  LIBS vell_glk_core vell_test_support)
