# Call stubs: catches, save and restore stubs, forged stacks.
vell_test(vm_calls_test SOURCES calls_test.cpp
          LIBS vell_linked_vm_host vell_vmcore_harness vell_fake_glk vell_vm vell_glk_dispatch vell_test_support)
