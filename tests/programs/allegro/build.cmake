vell_test(allegro_build_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/build_test.cpp
  LIBS vell_allegro_build vell_driver_allegro)
target_compile_definitions(allegro_build_test PRIVATE
  VELL_FONT_FROM_PROGRAM_DIR="${VELL_DATA_FROM_PROGRAM_DIR}"
  VELL_FONT_INSTALL_DIR="${CMAKE_INSTALL_PREFIX}/${VELL_DATA_INSTALL_DIR}")
