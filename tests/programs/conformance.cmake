# The public conformance story, group by group, with the real VM and
# library on the fake screen (one CTest entry per group).
vell_test(conformance_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/conformance_test.cpp
  LIBS vell_fake_screen vell_classic_build vell_test_support)
target_compile_definitions(conformance_test PRIVATE VELL_PROJECT_DIR="${PROJECT_SOURCE_DIR}")
