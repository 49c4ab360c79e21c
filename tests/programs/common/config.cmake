vell_test(config_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/config_test.cpp
  LIBS vell_fake_screen vell_program vell_test_support)
