# The start-up order, with a recording stand-in for every step it takes.
vell_test(program_entry_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/program_entry_test.cpp
    ${PROJECT_SOURCE_DIR}/programs/common/program_entry.cpp
    ${PROJECT_SOURCE_DIR}/programs/common/options.cpp
  LIBS vell_fake_screen vell_glk_core vell_test_support)
