vell_test(glk_core_chars_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chars_test.cpp
  LIBS vell_glk_core vell_test_support)

vell_test(glk_core_exit_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/exit_test.cpp
  LIBS vell_no_windows_or_channels vell_linked_glk_objects vell_fake_screen vell_glk_core vell_test_support)
