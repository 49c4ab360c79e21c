# What the interpreter keeps between calls and jumps, against stories that
# change what it would find.
vell_test(vm_call_caches_test SOURCES call_caches_test.cpp vmcore_harness.cpp
          ${PROJECT_SOURCE_DIR}/tests/glk/dispatch/fake_glk.cpp
          LIBS vell_vm vell_glk_dispatch vell_test_support)
