# The configuration menu and the file selector in vell-classic, end to end
# in tmux (vell_e2e_program comes from e2e_demo.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/e2e_demo.cmake)
vell_e2e_program(e2e_setup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_setup_test.cpp)
