vell_test(classic_text_build_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/text_build_test.cpp
    ${PROJECT_SOURCE_DIR}/programs/classic/text_build_pictures.cpp
    ${PROJECT_SOURCE_DIR}/programs/classic/text_build_sound.cpp
    ${PROJECT_SOURCE_DIR}/programs/classic/text_build_version.cpp
    ${PROJECT_SOURCE_DIR}/programs/classic/text_build_latin1.cpp
    ${PROJECT_SOURCE_DIR}/programs/classic/text_build.cpp
    ${PROJECT_SOURCE_DIR}/drivers/curses/curses_glyphs.cpp
  LIBS vell_test_support)
