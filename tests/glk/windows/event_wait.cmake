# The event wait with the window system on the fake screen, and a clock the
# tests move.
vell_test(event_wait_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/event_wait_test.cpp
  LIBS vell_events_fakes vell_fake_screen vell_glk_windows vell_test_support)
