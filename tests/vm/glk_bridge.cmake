# Glk call bridge and object registry, over the recording fake Glk library.
vell_test(vm_glk_bridge_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_contract_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/glk_registry_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/glk_registry_storage_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_fixture.cpp
  LIBS vell_linked_vm_host vell_fake_glk vell_vm vell_glk_dispatch vell_test_support)
# The prototype grammar over the test's own prototype strings.
vell_test(vm_glk_bridge_format_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_format_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_fixture.cpp
  LIBS vell_linked_vm_host vell_fake_glk vell_vm vell_glk_dispatch vell_test_support)
# The glk operation run by the interpreter on a built story.
vell_test(vm_glk_bridge_story_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_story_test.cpp
  LIBS vell_linked_vm_host vell_vmcore_harness vell_fake_glk vell_vm vell_glk_dispatch vell_test_support)
