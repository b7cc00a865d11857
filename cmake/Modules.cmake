# The module graph, declared once here and in the top-level CMakeLists.txt
# (scripts/check-includes.py reads the same declarations).
#
# zw_engine_module(<name> [DEPS <module>...] [HEADERS <header>...] [LIBS <lib>...])
#   An engine module: engine/src/<name>/*.cpp compiled as an object library,
#   so that components and modules registering themselves at
#   static-initialisation time are always linked in. Its public headers are
#   engine/include/engine/<name>/ plus the top-level engine/include/engine/
#   headers it lists under HEADERS (those nobody lists belong to core). It
#   sees only its own public and private headers and those of the modules it
#   declares (and what they declare): each module gets an include tree of
#   links under the build folder holding exactly its headers.
#
# zw_game_folder(<name> [DEPS <folder>...])
#   A game folder: its sources go into the one game library, whose include
#   root holds the game folders only (never engine/src).
#
# zw_link_engine(<target> <module>...) links the modules and everything they
# depend on; zw_link_game(<target>) links the game and every engine module.
set(ZW_TREES ${CMAKE_BINARY_DIR}/zw_include)

# zw_platform_sources(<list variable>)
#   The sources of this platform: in the browser build (emscripten) a file
#   <name>_web.cpp takes the place of <name>.cpp beside it (or is added when
#   there is none); elsewhere the _web.cpp files are left out.
function(zw_platform_sources var)
  set(srcs ${${var}})
  set(web ${srcs})
  list(FILTER web INCLUDE REGEX "_web\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "_web\\.cpp$")
  if(EMSCRIPTEN)
    foreach(w ${web})
      string(REGEX REPLACE "_web\\.cpp$" ".cpp" replaced ${w})
      list(REMOVE_ITEM srcs ${replaced})
    endforeach()
    list(APPEND srcs ${web})
  endif()
  set(${var} ${srcs} PARENT_SCOPE)
endfunction()
file(REMOVE_RECURSE ${ZW_TREES})
set_property(GLOBAL PROPERTY ZW_ENGINE_MODULES "")
set_property(GLOBAL PROPERTY ZW_CLAIMED_HEADERS "")
set_property(GLOBAL PROPERTY ZW_GAME_FOLDERS "")

function(zw_engine_module name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPS;HEADERS;LIBS")
  set_property(GLOBAL APPEND PROPERTY ZW_CLAIMED_HEADERS ${ARG_HEADERS})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/src/${name}/*.cpp)
  zw_platform_sources(srcs)
  if(NOT srcs)
    return()  # room for a module that has no sources yet
  endif()
  set_property(GLOBAL APPEND PROPERTY ZW_ENGINE_MODULES ${name})
  set_property(GLOBAL PROPERTY ZW_ENGINE_DEPS_${name} ${ARG_DEPS})
  set_property(GLOBAL PROPERTY ZW_ENGINE_HEADERS_${name} ${ARG_HEADERS})
  add_library(zw_engine_${name} OBJECT ${srcs})
  set(pub ${ZW_TREES}/public/${name})
  set(priv ${ZW_TREES}/private/${name})
  file(MAKE_DIRECTORY ${pub}/engine ${priv})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/engine/include/engine/${name})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine/include/engine/${name} ${pub}/engine/${name} SYMBOLIC)
  endif()
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine/src/${name} ${priv}/${name} SYMBOLIC)
  target_include_directories(zw_engine_${name} PUBLIC ${pub} PRIVATE ${priv})
  foreach(dep ${ARG_DEPS})
    if(NOT TARGET zw_engine_${dep})
      message(FATAL_ERROR "engine module ${name} depends on ${dep}, which is not declared before it")
    endif()
    target_link_libraries(zw_engine_${name} PUBLIC zw_engine_${dep})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(zw_engine_${name} PUBLIC ${ARG_LIBS})
  endif()
  set_target_properties(zw_engine_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# Links each module's top-level headers into its tree, once every module has
# said which it holds: the core gets the rest.
function(zw_engine_finish)
  get_property(claimed GLOBAL PROPERTY ZW_CLAIMED_HEADERS)
  get_property(modules GLOBAL PROPERTY ZW_ENGINE_MODULES)
  file(GLOB top CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/engine/include/engine
    ${CMAKE_SOURCE_DIR}/engine/include/engine/*.h)
  foreach(h ${top})
    set(owner core)
    foreach(m ${modules})
      get_property(mine GLOBAL PROPERTY ZW_ENGINE_HEADERS_${m})
      if(h IN_LIST mine)
        set(owner ${m})
      endif()
    endforeach()
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine/include/engine/${h} ${ZW_TREES}/public/${owner}/engine/${h} SYMBOLIC)
  endforeach()
endfunction()

# The module and, transitively, everything it depends on.
function(zw_engine_closure out)
  set(result "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo m)
    if(NOT m IN_LIST result)
      list(APPEND result ${m})
      get_property(deps GLOBAL PROPERTY ZW_ENGINE_DEPS_${m})
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Object libraries hand their objects only to targets that link them
# directly, so a target links the whole closure of what it uses.
function(zw_link_engine tgt)
  zw_engine_closure(mods ${ARGN})
  foreach(m ${mods})
    target_link_libraries(${tgt} PRIVATE zw_engine_${m})
  endforeach()
endfunction()

function(zw_game_folder name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPS")
  set_property(GLOBAL APPEND PROPERTY ZW_GAME_FOLDERS ${name})
  file(MAKE_DIRECTORY ${ZW_TREES}/game)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${name})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${name} ${ZW_TREES}/game/${name} SYMBOLIC)
  endif()
endfunction()
