vell_test(curses_key_reader_test
  SOURCES curses_key_reader_test.cpp
  LIBS vell_driver_curses)
