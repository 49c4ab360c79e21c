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

# The manifest of the symbol check (tests/layering/check_symbols.sh), written
# once every folder has been read (tests and benches come after the call).
# A line per static library: "library", its name, its file and the libraries
# it links.  A line per program of tests/ and bench/: "program", its name,
# the vell libraries it links (comma-separated, "-" for none) and its object
# files, those of the test support it links included.
function(vell_write_layering_manifest path)
  # A deferred call reads its arguments when it runs: the path goes in as
  # text now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL vell_write_layering_manifest_now [[${path}]])")
endfunction()

function(vell_write_layering_manifest_now path)
  get_property(libraries GLOBAL PROPERTY VELL_LAYERED_LIBRARIES)
  set(content)
  foreach(lib ${libraries})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      vell_links_closure(${lib} allowed)
      string(JOIN " " allowed_text ${allowed})
      string(APPEND content "library ${lib} $<TARGET_FILE:${lib}> ${allowed_text}\n")
    endif()
  endforeach()
  vell_executables_below(${PROJECT_SOURCE_DIR} executables)
  set(programs)
  foreach(executable ${executables})
    get_target_property(dir ${executable} SOURCE_DIR)
    if(dir MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench)(/|$)")
      list(APPEND programs ${executable})
    endif()
  endforeach()
  foreach(program ${programs})
    vell_program_parts(${program} objects links)
    if(NOT links)
      set(links "-")
    endif()
    string(JOIN "," links_text ${links})
    set(objects_text)
    foreach(target ${objects})
      string(APPEND objects_text " $<JOIN:$<TARGET_OBJECTS:${target}>, >")
    endforeach()
    string(APPEND content "program ${program} ${links_text}${objects_text}\n")
  endforeach()
  file(GENERATE OUTPUT ${path} CONTENT "${content}")
endfunction()

# The executables defined in `dir` and the folders below it.
function(vell_executables_below dir out)
  set(result)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND result ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    vell_executables_below(${subdir} found)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# What a program is made of: the targets whose objects are its own (itself
# and the test support it links, object or static libraries outside the
# layers) and every vell library it links, directly or through them.
function(vell_program_parts program objects_out links_out)
  set(objects ${program})
  set(links)
  set(seen)
  get_target_property(pending ${program} LINK_LIBRARIES)
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(layer ${item} VELL_LAYER)
    if(NOT layer STREQUAL "layer-NOTFOUND")
      vell_links_closure(${item} closure)
      foreach(lib ${item} ${closure})
        if(NOT lib IN_LIST links)
          list(APPEND links ${lib})
        endif()
      endforeach()
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY" OR type STREQUAL "STATIC_LIBRARY")
      list(APPEND objects ${item})
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      if(type STREQUAL "INTERFACE_LIBRARY" AND property STREQUAL "LINK_LIBRARIES")
        continue()
      endif()
      get_target_property(more ${item} ${property})
      if(more)
        list(APPEND pending ${more})
      endif()
    endforeach()
  endwhile()
  set(${objects_out} ${objects} PARENT_SCOPE)
  set(${links_out} ${links} PARENT_SCOPE)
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
