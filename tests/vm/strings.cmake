# Printing: output systems, numbers, C and compressed strings.
vell_test(vm_strings_test SOURCES ${PROJECT_SOURCE_DIR}/tests/support/linked_vm_host.cpp strings_test.cpp vmcore_harness.cpp
          ${PROJECT_SOURCE_DIR}/tests/glk/dispatch/fake_glk.cpp
          LIBS vell_vm vell_glk_dispatch vell_test_support)

vell_test(vm_strings_story_test SOURCES ${PROJECT_SOURCE_DIR}/tests/support/linked_vm_host.cpp strings_story_test.cpp vmcore_harness.cpp
          ${PROJECT_SOURCE_DIR}/tests/glk/dispatch/fake_glk.cpp
          LIBS vell_vm vell_glk_dispatch vell_test_support)
vell_uses_stories(vm_strings_story_test)
