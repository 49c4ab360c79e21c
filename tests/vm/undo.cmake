vell_test(vm_undo_test SOURCES undo_test.cpp LIBS vell_vm vell_test_support)
vell_test(vm_undo_opcodes_test SOURCES ${PROJECT_SOURCE_DIR}/tests/support/linked_vm_host.cpp undo_opcodes_test.cpp vmcore_harness.cpp
          ${PROJECT_SOURCE_DIR}/tests/glk/dispatch/fake_glk.cpp
          LIBS vell_vm vell_glk_dispatch vell_test_support)
