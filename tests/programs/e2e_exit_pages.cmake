# vell-classic in tmux: a story that prints more than a screen and ends is
# read a page a key before the exit prompt (skipped without tmux).
add_test(NAME vell_classic_e2e_input_exit_pages
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e_input.sh $<TARGET_FILE:vell-classic>
          ${VELL_STORY_DIR}/input_echo.ulx exit_pages)
set_tests_properties(vell_classic_e2e_input_exit_pages PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
