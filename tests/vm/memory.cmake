vell_test(vm_memory_test SOURCES memory_test.cpp LIBS vell_vm vell_test_support)
