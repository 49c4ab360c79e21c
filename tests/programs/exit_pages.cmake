# glk_exit after a long closing text: the real library, installed as the
# text build installs it, on the fake screen.
vell_test(exit_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exit_pages_test.cpp
  LIBS vell_fake_screen vell_classic_build vell_test_support)
