# Saved games through the library's real streams, file references, prompts
# (on the fake screen), dispatch layer and Glk bridge; the Glk functions of
# windows, events, pictures and sounds answer nothing
# (tests/support/linked_glk.cpp).
vell_test(vm_savefile_test
  SOURCES savefile_test.cpp savefile_story_test.cpp savefile_stack_test.cpp savefile_support.cpp
  LIBS vell_linked_vm_host vell_vmcore_harness vell_no_windows_or_channels vell_linked_glk
       vell_message_line_watch vell_fake_screen vell_vm vell_glk_core vell_test_support)
