vell_test(windows_editor_test
  SOURCES

    ${CMAKE_CURRENT_LIST_DIR}/editor_test.cpp
  LIBS vell_windows_fakes vell_message_line_watch vell_no_windows_or_channels vell_input_fakes vell_fake_screen vell_glk_windows vell_glk_core vell_test_support)
