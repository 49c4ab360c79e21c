# glk_exit after a long closing text: the real library, installed as the
# text build installs it, on the fake screen; linked as one group as the
# programs are.
set(exit_pages_group)
foreach(lib vell_glk_dispatch vell_glk_core vell_glk_windows vell_glk_setup vell_program
            vell_classic_build)
  get_target_property(type ${lib} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    list(APPEND exit_pages_group ${lib})
  endif()
endforeach()
list(JOIN exit_pages_group "," exit_pages_members)
vell_test(glk_core_exit_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exit_pages_test.cpp
  LIBS vell_fake_screen vell_test_support "$<LINK_GROUP:RESCAN,${exit_pages_members}>")
