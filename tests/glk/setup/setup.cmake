# The file selector and the configuration menu on the fake screen, over
# temporary directory trees, with the real windows and settings reader.
vell_test(glk_setup_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/setup_fakes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_select_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_menu_test.cpp
    ${PROJECT_SOURCE_DIR}/programs/common/config.cpp
  LIBS vell_windows_fakes vell_fake_screen vell_glk_setup vell_glk_windows vell_glk_core vell_glk_windows vell_glk_setup
       vell_test_support)
