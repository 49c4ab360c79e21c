# Block compiler, instruction compiler, peephole, interpreter loop and its
# stop from outside.
foreach(area compiler interpreter interpreter_stop cache)
  vell_test(vm_${area}_test SOURCES ${area}_test.cpp
            LIBS vell_linked_vm_host vell_vmcore_harness vell_fake_glk vell_vm vell_glk_dispatch vell_test_support)
endforeach()
