# Signals at any moment of a story's work: a story writing a file for ever,
# and the save of a large memory, end to end in tmux (vell_e2e_program
# comes from e2e_demo.cmake).  Each test is many runs of the program.
include(${CMAKE_CURRENT_LIST_DIR}/e2e_demo.cmake)
vell_e2e_program(e2e_ending_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_ending_test.cpp TIMEOUT 300)
vell_uses_stories(e2e_ending_test)
