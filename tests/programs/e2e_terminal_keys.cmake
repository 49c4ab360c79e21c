# vell-classic in a terminal: Latin-1 typed and shown under a UTF-8 locale
# unless -latin no or LATIN1 OFF says otherwise, input read as bytes under a
# locale that is not UTF-8, and the link chooser's keys (skipped without
# tmux).
foreach(case latin latin_option latin_settings byte_locale links)
  add_test(NAME vell_classic_e2e_input_${case}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e_input.sh $<TARGET_FILE:vell-classic>
            ${VELL_STORY_DIR}/input_echo.ulx ${case})
  set_tests_properties(vell_classic_e2e_input_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endforeach()
