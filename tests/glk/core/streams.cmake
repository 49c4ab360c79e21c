vell_test(glk_core_streams_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/streams_fakes.cpp

    ${CMAKE_CURRENT_LIST_DIR}/memory_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stream_functions_test.cpp
  LIBS vell_no_windows_or_channels vell_linked_glk_objects vell_message_line_watch vell_fake_screen
       vell_glk_core vell_test_support)

vell_test(glk_core_stream_loader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stream_loader_test.cpp
  LIBS vell_no_windows_or_channels vell_linked_glk_objects vell_fake_screen vell_program vell_test_support)
