# The public conformance story, group by group, with the real VM and
# library on the fake screen (one CTest entry per group).  The fake screen
# comes first, so only the text build's own parts come from the curses
# driver's library.
set(conformance_group)
foreach(lib vell_vm vell_glk_dispatch vell_blorb vell_glk_core vell_glk_windows vell_glk_setup
            vell_driver_curses)
  get_target_property(type ${lib} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    list(APPEND conformance_group ${lib})
  endif()
endforeach()
list(JOIN conformance_group "," conformance_members)
vell_test(conformance_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/conformance_test.cpp ${PROJECT_SOURCE_DIR}/programs/pending_parts.cpp
  LIBS vell_fake_screen vell_test_support "$<LINK_GROUP:RESCAN,${conformance_members}>")
target_compile_definitions(conformance_test PRIVATE VELL_PROJECT_DIR="${PROJECT_SOURCE_DIR}")
