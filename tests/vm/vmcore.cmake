# Block compiler, instruction compiler, peephole and interpreter loop.
foreach(area compiler interpreter cache)
  vell_test(vm_${area}_test SOURCES ${area}_test.cpp
            LIBS vell_linked_vm_host vell_vmcore_harness vell_fake_glk vell_vm vell_glk_dispatch vell_test_support)
endforeach()
