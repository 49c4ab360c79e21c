vell_test(stories_test SOURCES stories_test.cpp LIBS vell_vm)
vell_uses_stories(stories_test)
