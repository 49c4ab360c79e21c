vell_test(screen_attributes_test
  SOURCES screen_attributes_test.cpp
  LIBS vell_glk_core)
vell_test(screen_fake_test
  SOURCES screen_fake_test.cpp
  LIBS vell_fake_screen vell_test_support)
