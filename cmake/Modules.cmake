# An engine module is engine/src/<name>/*.cpp compiled as an object library,
# so that components registering themselves at static-initialisation time
# are always linked in.
set(ZW_ENGINE_MODULES "")
function(zw_engine_module name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/src/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(zw_engine_${name} OBJECT ${srcs})
  target_include_directories(zw_engine_${name}
    PUBLIC ${CMAKE_SOURCE_DIR}/engine/include
    PRIVATE ${CMAKE_SOURCE_DIR}/engine/src)
  set_target_properties(zw_engine_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set(ZW_ENGINE_MODULES ${ZW_ENGINE_MODULES} ${name} PARENT_SCOPE)
endfunction()
