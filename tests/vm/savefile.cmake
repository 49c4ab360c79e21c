# Saved games through the library's real streams, file references, dispatch
# layer and Glk bridge; the Glk functions of windows, events, pictures and
# sounds are stubs.
vell_test(vm_savefile_test
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/linked_vm_host.cpp savefile_test.cpp savefile_story_test.cpp savefile_stack_test.cpp savefile_support.cpp
          savefile_glk_stubs.cpp vmcore_harness.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/fakes/no_windows_or_channels.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/linked_glk.cpp
  LIBS vell_vm vell_glk_dispatch vell_glk_core vell_test_support)
