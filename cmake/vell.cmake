# Shared build helpers.
#
# vell_library(NAME DIR [LIBS ...]): one static library per source folder,
# made of every .cpp file in it.  A folder that has no sources yet becomes an
# interface library, so later work only drops files in.
function(vell_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# vell_test(NAME SOURCES ... LIBS ...): a GoogleTest program registered with
# CTest, one CTest entry per test case.
function(vell_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VELL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# vell_inform_stories(TARGET): compiles every .inf file of the current source
# folder with `inform6 -G` into the matching build folder, with the project's
# Glk header (made by stories/CMakeLists.txt), stories/include and the Inform
# library on the include path.  TARGET builds them all.
function(vell_inform_stories target)
  find_program(VELL_INFORM6 inform6 REQUIRED)
  find_path(VELL_INFORM6_LIBRARY parser.h PATHS /usr/share/inform6/library NO_DEFAULT_PATH REQUIRED)
  set(header_dir ${PROJECT_SOURCE_DIR}/stories/include)
  set(include_path "${VELL_GLK_HEADER_DIR},${header_dir},${VELL_INFORM6_LIBRARY}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.inf)
  file(GLOB headers CONFIGURE_DEPENDS ${header_dir}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(APPEND headers ${VELL_GLK_HEADER_DIR}/vellglk.h)
  set(images)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    set(image ${CMAKE_CURRENT_BINARY_DIR}/${name}.ulx)
    add_custom_command(OUTPUT ${image}
      COMMAND ${VELL_INFORM6} -G +include_path=${include_path} ${source} ${image}
      DEPENDS ${source} ${headers}
      COMMENT "Compiling story ${name}.inf"
      VERBATIM)
    list(APPEND images ${image})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${images})
  add_dependencies(${target} vell_glk_header)
endfunction()
