# The shipped demo story (stories/vell-demo.inf) compiles and loads.
vell_test(demo_story_test SOURCES demo_story_test.cpp LIBS vell_vm vell_test_support)
add_dependencies(demo_story_test vell_shipped_stories)
target_compile_definitions(demo_story_test PRIVATE
  VELL_DEMO_STORY="${VELL_SHIPPED_STORY_DIR}/vell-demo.ulx"
  VELL_DEMO_WALKTHROUGH="${PROJECT_SOURCE_DIR}/stories/demo-walkthrough.txt")
