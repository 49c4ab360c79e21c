# Dispatch layer: tables, prototypes, the call switch and the registry hooks,
# over a recording fake of the Glk library.
vell_test(glk_dispatch_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tables_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/call_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/registry_hooks_test.cpp
  LIBS vell_fake_glk vell_glk_dispatch)
