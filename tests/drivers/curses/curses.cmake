vell_test(curses_tables_test
  SOURCES curses_tables_test.cpp
  LIBS vell_driver_curses)
vell_test(curses_mouse_test
  SOURCES curses_mouse_test.cpp ${PROJECT_SOURCE_DIR}/drivers/curses/mouse_access.cpp
  LIBS vell_glk_core)
vell_test(curses_capture_test
  SOURCES curses_capture_test.cpp
  LIBS vell_driver_curses)
