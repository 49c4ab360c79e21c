vell_test(glk_core_options_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options_usage_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options_fakes.cpp
    ${PROJECT_SOURCE_DIR}/glk/core/options.cpp
    ${PROJECT_SOURCE_DIR}/glk/core/settings.cpp
  LIBS vell_fake_screen vell_test_support)
