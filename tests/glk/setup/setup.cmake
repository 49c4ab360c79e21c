# The file selector and the configuration menu on the fake screen, over
# temporary directory trees, with the real windows and settings reader.
vell_test(glk_setup_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/setup_fakes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_select_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_menu_test.cpp
  LIBS vell_windows_fakes vell_message_line_watch vell_no_windows_or_channels vell_fake_screen vell_program
       vell_test_support)
