vell_test(options_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options_usage_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options_fakes.cpp
  LIBS vell_fake_screen vell_program vell_test_support)
