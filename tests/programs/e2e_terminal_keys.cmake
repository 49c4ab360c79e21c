# vell-classic in a terminal: Latin-1 typed and shown under a UTF-8 locale
# unless -latin no or LATIN1 OFF says otherwise, input read as bytes under a
# locale that is not UTF-8, and the link chooser's keys (skipped without
# tmux).
include(${CMAKE_CURRENT_LIST_DIR}/e2e_input.cmake)
vell_classic_input_tests(latin latin_option latin_settings byte_locale links)
