# Block compiler, instruction compiler, peephole and interpreter loop.
foreach(area compiler interpreter cache)
  vell_test(vm_${area}_test SOURCES ${PROJECT_SOURCE_DIR}/tests/support/linked_vm_host.cpp ${area}_test.cpp vmcore_harness.cpp
            ${PROJECT_SOURCE_DIR}/tests/glk/dispatch/fake_glk.cpp
            LIBS vell_vm vell_glk_dispatch vell_test_support)
endforeach()
