# Printing: output systems, numbers, C and compressed strings.
vell_test(vm_strings_test SOURCES strings_test.cpp
          LIBS vell_linked_vm_host vell_vmcore_harness vell_fake_glk vell_vm vell_glk_dispatch vell_test_support)

vell_test(vm_strings_story_test SOURCES strings_story_test.cpp
          LIBS vell_linked_vm_host vell_vmcore_harness vell_fake_glk vell_vm vell_glk_dispatch vell_test_support)
vell_uses_stories(vm_strings_story_test)
