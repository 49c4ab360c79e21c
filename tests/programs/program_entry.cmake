vell_test(program_entry_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/program_entry_test.cpp
    ${PROJECT_SOURCE_DIR}/glk/core/program_entry.cpp
    ${PROJECT_SOURCE_DIR}/glk/core/disk_name.cpp
    ${PROJECT_SOURCE_DIR}/glk/core/options.cpp
    ${PROJECT_SOURCE_DIR}/glk/core/settings.cpp
    ${PROJECT_SOURCE_DIR}/glk/core/screen_driver.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/fake_screen.cpp
  LIBS vell_test_support)
