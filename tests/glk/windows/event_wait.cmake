# The event wait, with the window system's operations and the key dispatch
# replaced by stand-ins that log their calls.
vell_test(event_wait_test
  SOURCES
    ${PROJECT_SOURCE_DIR}/glk/windows/event_wait.cpp
    ${PROJECT_SOURCE_DIR}/tests/glk/core/events_fakes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/event_wait_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/glk/core/other_objects_fake.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/fakes/no_windows_or_channels.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/linked_glk_objects.cpp
  LIBS vell_fake_screen vell_glk_core vell_glk_dispatch vell_test_support)
