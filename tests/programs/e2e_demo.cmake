# The demo story played in a terminal (tmux, 80x25, TERM=tmux-256color) by the
# vell-classic that scripts/play builds, and scripts/play itself on a fresh
# clone.  Test names begin with vell_classic_e2e_.
include_guard(GLOBAL)
add_library(vell_e2e_demo_session STATIC ${CMAKE_CURRENT_LIST_DIR}/e2e_demo_session.cpp)
target_link_libraries(vell_e2e_demo_session PUBLIC vell_tmux_pane GTest::gtest)
target_compile_definitions(vell_e2e_demo_session
  PUBLIC VELL_CLASSIC_PATH="$<TARGET_FILE:vell-classic>"
  PRIVATE VELL_DEMO_STORY="${VELL_SHIPPED_STORY_DIR}/vell-demo.ulx"
          VELL_DEMO_WALKTHROUGH="${PROJECT_SOURCE_DIR}/stories/demo-walkthrough.txt")

# vell_e2e_program(name SOURCES ... [TIMEOUT seconds]): each test may take
# 120 seconds unless it says otherwise.
function(vell_e2e_program name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE vell_e2e_demo_session GTest::gtest GTest::gtest_main Threads::Threads)
  add_dependencies(${name} vell-classic vell_shipped_stories)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX vell_classic_e2e_
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

vell_e2e_program(e2e_demo_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_demo_test.cpp)

# scripts/play on a fresh clone of the committed tree: it builds, the demo
# starts in a terminal, a move is made and it quits.  (scripts/fresh-check
# without --play also runs scripts/test there: by hand, it takes minutes.)
add_test(NAME vell_classic_e2e_fresh_play
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fresh-check --play)
set_tests_properties(vell_classic_e2e_fresh_play PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
