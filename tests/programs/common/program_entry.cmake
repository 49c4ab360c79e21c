# The start-up order: the real library and VM in the text build, on the fake
# screen, running a test story.
vell_test(program_entry_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_entry_test.cpp
  LIBS vell_fake_screen vell_classic_build vell_test_support)
vell_uses_stories(program_entry_test)
