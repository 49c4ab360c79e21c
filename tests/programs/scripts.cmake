# The scripts of the README: scripts/install-deps against stand-ins for the
# package tools.
add_test(NAME scripts_install_deps
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_deps_test.sh)
