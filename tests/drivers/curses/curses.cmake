vell_test(curses_tables_test
  SOURCES curses_tables_test.cpp
  LIBS vell_driver_curses)
vell_test(curses_mouse_test
  SOURCES curses_mouse_test.cpp
  LIBS vell_driver_curses)
vell_test(curses_capture_test
  SOURCES curses_capture_test.cpp
  LIBS vell_driver_curses)

# The end-to-end tests drive this program in tmux.
add_executable(screen_demo screen_demo.cpp)
target_link_libraries(screen_demo PRIVATE vell_driver_curses vell_vm)

vell_test(curses_tmux_test
  SOURCES curses_tmux_test.cpp
  LIBS vell_tmux_pane)
target_compile_definitions(curses_tmux_test PRIVATE SCREEN_DEMO_PATH="$<TARGET_FILE:screen_demo>")
add_dependencies(curses_tmux_test screen_demo)
