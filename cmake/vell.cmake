# Shared build helpers.
#
# The layers, from the bottom up.  A library links only libraries of lower
# layers (the configure step fails otherwise); what a lower layer needs from
# a higher one it gets through hooks the program installs at start-up.
#   api       the Glk interface (glk.h and its lists)
#   vm        the Glulx virtual machine
#   dispatch  the Glk functions by number, prototypes, the object registry
#   library   the Glk library's core: streams, file references, styles,
#             message line, prompts, the screen-driver interface
#   resources the Blorb layer (reads through the library's streams)
#   windows   the window system and the event wait
#   setup     the setup screens
#   drivers   the screen drivers and the graphical program's platform layer
#   program   the start-up both programs share
#   build     what each program does its own way
set(VELL_LAYERS api vm dispatch library resources windows setup drivers program build)

# vell_library(NAME LAYER layer [LIBS ...]): one static library per source
# folder, made of every .cpp file in it.  A folder that has no sources yet
# becomes an interface library, so later work only drops files in.
function(vell_library name)
  cmake_parse_arguments(ARG "" "LAYER" "LIBS" ${ARGN})
  list(FIND VELL_LAYERS "${ARG_LAYER}" layer)
  if(layer LESS 0)
    message(FATAL_ERROR "${name}: unknown layer '${ARG_LAYER}'")
  endif()
  set(links)
  foreach(lib ${ARG_LIBS})
    if(lib MATCHES "^vell_")
      if(NOT TARGET ${lib})
        message(FATAL_ERROR "${name} links ${lib}, which is not defined below it")
      endif()
      get_target_property(lib_layer ${lib} VELL_LAYER)
      if(NOT lib_layer LESS layer)
        message(FATAL_ERROR "${name} (layer ${ARG_LAYER}) links ${lib}, which is not in a lower layer")
      endif()
      list(APPEND links ${lib})
    endif()
  endforeach()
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
  set_target_properties(${name} PROPERTIES VELL_LAYER ${layer} VELL_LINKS "${links}")
  set_property(GLOBAL APPEND PROPERTY VELL_LAYERED_LIBRARIES ${name})
endfunction()

# Every vell library that `name` links, directly or through others.
function(vell_links_closure name out)
  set(result)
  set(pending ${name})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(links ${current} VELL_LINKS)
    foreach(lib ${links})
      if(NOT lib IN_LIST result)
        list(APPEND result ${lib})
        list(APPEND pending ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A list of the static libraries with what each may use: its name, its file
# and the libraries it links (for the symbol check of the test suite).
function(vell_write_layering_manifest path)
  get_property(libraries GLOBAL PROPERTY VELL_LAYERED_LIBRARIES)
  set(content)
  foreach(lib ${libraries})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      vell_links_closure(${lib} allowed)
      string(JOIN " " allowed_text ${allowed})
      string(APPEND content "${lib} $<TARGET_FILE:${lib}> ${allowed_text}\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${path} CONTENT "${content}")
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
