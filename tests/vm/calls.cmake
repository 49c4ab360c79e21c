# Call stubs: catches, save and restore stubs, forged stacks.
vell_test(vm_calls_test SOURCES ${PROJECT_SOURCE_DIR}/tests/support/linked_vm_host.cpp calls_test.cpp vmcore_harness.cpp
          ${PROJECT_SOURCE_DIR}/tests/glk/dispatch/fake_glk.cpp
          LIBS vell_vm vell_glk_dispatch vell_test_support)
