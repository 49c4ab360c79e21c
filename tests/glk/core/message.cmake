vell_test(glk_core_message_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/events_fakes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/other_objects_fake.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/fakes/no_windows_or_channels.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/linked_glk_objects.cpp
   
  LIBS vell_fake_screen vell_glk_core vell_glk_dispatch vell_test_support)
