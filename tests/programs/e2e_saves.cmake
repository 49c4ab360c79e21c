# Saved games, transcripts and a Blorb-packed story, end to end in tmux
# (vell_e2e_program comes from e2e_demo.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/e2e_demo.cmake)
vell_e2e_program(e2e_saves_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_saves_test.cpp)
target_link_libraries(e2e_saves_test PRIVATE vell_blorb_writer)
