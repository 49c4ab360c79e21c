vell_test(glk_core_message_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/message_test.cpp
  LIBS vell_events_fakes vell_no_windows_or_channels vell_linked_glk_objects vell_fake_screen vell_glk_core vell_test_support)
