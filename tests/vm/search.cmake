vell_test(vm_search_test SOURCES search_test.cpp LIBS vell_vm vell_test_support)
