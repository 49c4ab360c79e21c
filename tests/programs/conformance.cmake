# The public conformance story, group by group, with the real VM and
# library on the fake screen (one CTest entry per group).
set(conformance_group)
foreach(lib vell_vm vell_glk_dispatch vell_blorb vell_glk_core vell_glk_windows vell_glk_setup
            vell_program vell_classic_build)
  get_target_property(type ${lib} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    list(APPEND conformance_group ${lib})
  endif()
endforeach()
list(JOIN conformance_group "," conformance_members)
vell_test(conformance_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/conformance_test.cpp
  LIBS vell_fake_screen vell_test_support "$<LINK_GROUP:RESCAN,${conformance_members}>")
target_compile_definitions(conformance_test PRIVATE VELL_PROJECT_DIR="${PROJECT_SOURCE_DIR}")
