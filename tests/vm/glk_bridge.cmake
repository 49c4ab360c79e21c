# Glk call bridge and object registry, over the recording fake Glk library.
set(vell_fake_glk ${PROJECT_SOURCE_DIR}/tests/glk/dispatch/fake_glk.cpp)
vell_test(vm_glk_bridge_test
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/linked_vm_host.cpp ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_contract_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/glk_registry_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/glk_registry_storage_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_fixture.cpp
          ${vell_fake_glk}
  LIBS vell_vm vell_glk_dispatch vell_test_support)
# The prototype grammar over the test's own prototype strings.
vell_test(vm_glk_bridge_format_test
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/linked_vm_host.cpp ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_format_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_fixture.cpp
          ${vell_fake_glk}
  LIBS vell_vm vell_glk_dispatch vell_test_support)
# The glk operation run by the interpreter on a built story.
vell_test(vm_glk_bridge_story_test
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/linked_vm_host.cpp ${CMAKE_CURRENT_LIST_DIR}/glk_bridge_story_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/vmcore_harness.cpp
          ${vell_fake_glk}
  LIBS vell_vm vell_glk_dispatch vell_test_support)
