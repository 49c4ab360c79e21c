vell_test(config_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/config_test.cpp ${PROJECT_SOURCE_DIR}/programs/common/config.cpp
  LIBS vell_glk_core vell_test_support)
