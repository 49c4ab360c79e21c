vell_test(vm_gestalt_test SOURCES gestalt_test.cpp LIBS vell_vm)
