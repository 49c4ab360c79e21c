vell_test(windows_tree_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tree_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pair_blank_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/output_test.cpp
  LIBS vell_windows_fakes vell_message_line_watch vell_no_windows_or_channels vell_fake_screen vell_glk_windows vell_glk_core vell_test_support)

vell_test(windows_textbuf_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/textbuf_layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/textbuf_redraw_test.cpp
  LIBS vell_windows_fakes vell_message_line_watch vell_no_windows_or_channels vell_fake_screen vell_glk_windows vell_glk_core vell_test_support)
