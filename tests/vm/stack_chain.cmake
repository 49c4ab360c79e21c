# Pops of call stubs after a throw, a printing task or an undo brought back
# a stack that the VM did not build.
vell_test(vm_stack_chain_test SOURCES stack_chain_test.cpp
          LIBS vell_linked_vm_host vell_vmcore_harness vell_fake_glk vell_vm vell_glk_dispatch vell_test_support)
