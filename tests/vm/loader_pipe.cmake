# Story files read through the library's real streams from a pipe; the rest
# of the VM's run sequence is recorded by the test.
vell_test(vm_loader_pipe_test
  SOURCES loader_pipe_test.cpp
    ${PROJECT_SOURCE_DIR}/programs/common/vm_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/glk/core/other_objects_fake.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/fakes/no_windows_or_channels.cpp
  LIBS vell_vm vell_blorb vell_glk_core vell_glk_dispatch vell_test_support)
