vell_test(glk_core_fileref_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fileref_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fileref_fakes.cpp
  LIBS vell_no_windows_or_channels vell_linked_glk_objects vell_message_line_watch vell_fake_screen
       vell_glk_core vell_test_support)
