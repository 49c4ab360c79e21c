vell_test(stories_test SOURCES stories_test.cpp
          LIBS vell_linked_vm_host vell_vmcore_harness vell_fake_glk vell_vm vell_glk_dispatch vell_test_support)
vell_uses_stories(stories_test)
