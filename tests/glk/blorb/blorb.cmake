vell_test(glk_blorb_test SOURCES blorb_test.cpp LIBS vell_blorb vell_test_support)
