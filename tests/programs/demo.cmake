# The shipped demo story (stories/vell-demo.inf): it compiles and loads, and
# played through a scripted Glk its walkthrough wins and the library's
# status line, styles, save, restore, undo, transcript and restart work.
set(demo_definitions
  VELL_DEMO_STORY="${VELL_SHIPPED_STORY_DIR}/vell-demo.ulx"
  VELL_DEMO_WALKTHROUGH="${PROJECT_SOURCE_DIR}/stories/demo-walkthrough.txt")

vell_test(demo_story_test SOURCES demo_story_test.cpp LIBS vell_vm vell_test_support)
add_dependencies(demo_story_test vell_shipped_stories)
target_compile_definitions(demo_story_test PRIVATE ${demo_definitions})

vell_test(demo_play_test SOURCES demo_play_test.cpp scripted_glk.cpp
          LIBS vell_linked_vm_host vell_vm vell_glk_dispatch vell_test_support)
add_dependencies(demo_play_test vell_shipped_stories)
target_compile_definitions(demo_play_test PRIVATE ${demo_definitions})
