# vell-classic playing a story of its own in tmux: real keys through the
# line editor, history, key input, the pager, Ctrl-L, the shell key, the
# exit prompt, SIGTERM and SIGHUP, and idle CPU with and without a timer
# (skipped without tmux).
include_guard(GLOBAL)

# vell_classic_input_tests(case ...): a test vell_classic_e2e_input_<case>
# for each case of e2e_input.sh.
function(vell_classic_input_tests)
  foreach(case ${ARGN})
    add_test(NAME vell_classic_e2e_input_${case}
      COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/e2e_input.sh $<TARGET_FILE:vell-classic>
              ${VELL_STORY_DIR}/input_echo.ulx ${case})
    set_tests_properties(vell_classic_e2e_input_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
  endforeach()
endfunction()

vell_classic_input_tests(editor history key pager refresh shell exit sigterm sighup idle idle_timer)
