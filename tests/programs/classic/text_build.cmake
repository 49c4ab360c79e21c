vell_test(classic_text_build_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_build_test.cpp
  LIBS vell_message_line_watch vell_fake_screen vell_classic_build vell_driver_curses vell_test_support)
