vell_test(vm_search_test SOURCES search_test.cpp LIBS vell_vm vell_test_support)
vell_test(vm_search_opcodes_test SOURCES search_opcodes_test.cpp
          LIBS vell_linked_vm_host vell_vmcore_harness vell_fake_glk vell_vm vell_glk_dispatch vell_test_support)
