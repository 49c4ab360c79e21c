vell_test(glk_core_disk_names_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/disk_names_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fileref_fakes.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/fakes/no_windows_or_channels.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/linked_glk_objects.cpp
  LIBS vell_glk_dispatch vell_glk_core vell_test_support)
