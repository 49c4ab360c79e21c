vell_test(stories_test SOURCES ${PROJECT_SOURCE_DIR}/tests/support/linked_vm_host.cpp stories_test.cpp vmcore_harness.cpp
          ${PROJECT_SOURCE_DIR}/tests/glk/dispatch/fake_glk.cpp
          LIBS vell_vm vell_glk_dispatch vell_test_support)
vell_uses_stories(stories_test)
