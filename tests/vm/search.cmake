vell_test(vm_search_test SOURCES search_test.cpp LIBS vell_vm vell_test_support)
vell_test(vm_search_opcodes_test SOURCES ${PROJECT_SOURCE_DIR}/tests/support/linked_vm_host.cpp search_opcodes_test.cpp vmcore_harness.cpp
          ${PROJECT_SOURCE_DIR}/tests/glk/dispatch/fake_glk.cpp
          LIBS vell_vm vell_glk_dispatch vell_test_support)
