# The event wait, with the window system's operations and the key dispatch
# replaced by stand-ins that log their calls.
vell_test(event_wait_test
  SOURCES
    ${PROJECT_SOURCE_DIR}/glk/windows/event_wait.cpp
    ${CMAKE_CURRENT_LIST_DIR}/event_wait_test.cpp
  LIBS vell_events_fakes vell_other_objects_fake vell_no_windows_or_channels vell_linked_glk_objects vell_fake_screen vell_glk_core vell_glk_dispatch vell_test_support)
