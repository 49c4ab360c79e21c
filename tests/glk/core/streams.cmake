vell_test(glk_core_streams_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/streams_fakes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/other_objects_fake.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/fakes/no_windows_or_channels.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/linked_glk_objects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/memory_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stream_functions_test.cpp
  LIBS vell_glk_core vell_glk_dispatch vell_test_support)

vell_test(glk_core_stream_loader_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/stream_loader_test.cpp
    ${PROJECT_SOURCE_DIR}/programs/common/vm_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/other_objects_fake.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/fakes/no_windows_or_channels.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/linked_glk_objects.cpp
   
  LIBS vell_vm vell_blorb vell_glk_core vell_glk_dispatch vell_test_support)
