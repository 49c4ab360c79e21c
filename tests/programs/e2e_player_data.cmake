# A failed save that keeps the old saved game, and the signals that end a
# run with the terminal given back and the transcript on disk (a story that
# never waits among them), end to end in tmux (vell_e2e_program comes from
# e2e_demo.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/e2e_demo.cmake)
vell_e2e_program(e2e_player_data_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_player_data_test.cpp)
vell_uses_stories(e2e_player_data_test)
