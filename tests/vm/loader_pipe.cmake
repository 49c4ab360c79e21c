# Story files read through the library's real streams from a pipe; the rest
# of the VM's run sequence is recorded by the test.
vell_test(vm_loader_pipe_test
  SOURCES loader_pipe_test.cpp
    ${PROJECT_SOURCE_DIR}/programs/common/vm_host.cpp
  LIBS vell_other_objects_fake vell_no_windows_or_channels vell_vm vell_blorb vell_glk_core vell_glk_dispatch vell_test_support)
