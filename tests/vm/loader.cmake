vell_test(vm_loader_test SOURCES loader_test.cpp LIBS vell_vm vell_test_support)
