# File names in the setup screens: Latin-1 on the screen and in answers,
# UTF-8 on disk.
vell_test(glk_setup_names_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/setup_fakes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/disk_names_test.cpp
  LIBS vell_windows_fakes vell_message_line_watch vell_no_windows_or_channels vell_fake_screen vell_glk_setup vell_glk_windows vell_glk_core vell_glk_windows vell_glk_setup
       vell_test_support)
