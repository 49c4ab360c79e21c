# vell-classic in tmux: a story that prints more than a screen and ends is
# read a page a key before the exit prompt (skipped without tmux).
include(${CMAKE_CURRENT_LIST_DIR}/e2e_input.cmake)
vell_classic_input_tests(exit_pages)
