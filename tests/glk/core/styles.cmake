vell_test(styles_test
  SOURCES styles_test.cpp styles_rebuild_test.cpp styles_fakes.cpp
  LIBS vell_fake_screen vell_glk_core vell_test_support)
