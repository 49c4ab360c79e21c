# vell-classic end to end: the usage text without a terminal, the rest in
# tmux (skipped when tmux is missing).
foreach(case help nostory version missing small)
  add_test(NAME vell_classic_e2e_${case}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/vell_classic_e2e.sh $<TARGET_FILE:vell-classic> ${case})
  set_tests_properties(vell_classic_e2e_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endforeach()
