vell_test(vm_undo_test SOURCES undo_test.cpp LIBS vell_vm vell_test_support)
