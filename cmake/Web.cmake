# The browser build (emscripten): the same targets the desktop build finds on
# the system, made from the libraries scripts/web.sh builds with emscripten
# into prefixes it names in CMAKE_PREFIX_PATH, plus the system's header-only
# libraries linked into ZW_WEB_HEADERS.
#
# Where the browser needs another back end, a module holds it beside the
# desktop one: <name>_web.cpp takes the place of <name>.cpp in this build and
# is left out of the desktop build (see zw_platform_sources).
set(ZW_WEB_HEADERS "" CACHE PATH "folder of links to the system's header-only libraries")
set(ZW_WEB_OUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "where the page (index.html, .js, .wasm, .data) is written")

# This emscripten's C++ library keeps coroutines under std::experimental:
# web/compat/coroutine makes them visible where the standard puts them.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Every object is compiled for wasm exceptions (the game catches a few:
# the command line's parser, JSON).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# One library file from the prefixes.
function(zw_web_find out name)
  foreach(p ${CMAKE_PREFIX_PATH})
    if(EXISTS ${p}/lib/${name})
      set(${out} ${p}/lib/${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "web: ${name} is not in CMAKE_PREFIX_PATH (${CMAKE_PREFIX_PATH}); run scripts/web.sh")
endfunction()

function(zw_web_target tgt)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "LIBS;INCLUDES;OPTIONS")
  set(libs "")
  foreach(l ${ARG_LIBS})
    zw_web_find(path ${l})
    list(APPEND libs ${path})
  endforeach()
  set(incs "")
  foreach(i ${ARG_INCLUDES})
    foreach(p ${CMAKE_PREFIX_PATH})
      if(IS_DIRECTORY ${p}/${i})
        list(APPEND incs ${p}/${i})
      endif()
    endforeach()
  endforeach()
  add_library(${tgt} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${tgt} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}" INTERFACE_INCLUDE_DIRECTORIES "${incs}")
  if(ARG_OPTIONS)
    set_target_properties(${tgt} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${ARG_OPTIONS}")
  endif()
endfunction()

zw_web_target(SDL2::SDL2 LIBS libSDL2.a INCLUDES include include/SDL2)
zw_web_target(PkgConfig::SDL2MIXER LIBS libSDL2_mixer.a INCLUDES include/SDL2)
zw_web_target(SQLite::SQLite3 LIBS libsqlite3.a INCLUDES include)
zw_web_target(Freetype::Freetype LIBS libfreetype.a INCLUDES include/freetype2)
zw_web_target(zw_web_bullet LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a INCLUDES include/bullet)
set(BULLET_LIBRARIES zw_web_bullet)
get_target_property(BULLET_INCLUDE_DIRS zw_web_bullet INTERFACE_INCLUDE_DIRECTORIES)

# Header-only libraries from the system.
add_library(zw_web_headers INTERFACE)
target_include_directories(zw_web_headers SYSTEM INTERFACE ${ZW_WEB_HEADERS})
# spdlog and fmt as headers only (no compiled library in the browser).
target_compile_definitions(zw_web_headers INTERFACE FMT_HEADER_ONLY)
foreach(t nlohmann_json::nlohmann_json spdlog::spdlog CLI11::CLI11 glm::glm)
  add_library(${t} ALIAS zw_web_headers)
endforeach()

# GL through WebGL2 (OpenGL ES 3.0); the loader's header is a thin stand-in.
add_library(zw_web_gl INTERFACE)
target_include_directories(zw_web_gl INTERFACE ${CMAKE_SOURCE_DIR}/web/include)
add_library(PkgConfig::EPOXY ALIAS zw_web_gl)
# What this emscripten's libraries lack, linked into every target: the
# floating-point text conversions, and the row records' digest (a small
# SHA-256 in place of OpenSSL's).
add_library(zw_web_compat STATIC ${CMAKE_SOURCE_DIR}/web/charconv.cpp ${CMAKE_SOURCE_DIR}/web/sha256.cpp)
target_include_directories(zw_web_compat PUBLIC ${CMAKE_SOURCE_DIR}/web/include)
add_library(OpenSSL::Crypto ALIAS zw_web_compat)
link_libraries(zw_web_compat)
# The net module speaks through the browser's fetch, the QR picture is not
# drawn (the sign-in page opens in a new tab): no libraries behind them.
add_library(zw_web_none INTERFACE)
add_library(CURL::libcurl ALIAS zw_web_none)
add_library(PkgConfig::QRENCODE ALIAS zw_web_none)
# Downloaded pictures are not decoded in the browser (image_decode_web.cpp):
# no libpng or TurboJPEG behind them.
add_library(PkgConfig::LIBPNG ALIAS zw_web_none)
add_library(PkgConfig::TURBOJPEG ALIAS zw_web_none)


# The page: web/index.html around the executable's script and module, and
# the assets packed into one file that is loaded before main() starts.
function(zw_web_page tgt)
  set(opts
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=2097152
    -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,FS,UTF8ToString]
    -sEXPORTED_FUNCTIONS=[_main,_zw_dump,_zw_back,_zw_screen_point,_free]
    # SDL's Web Audio back end calls these (the context resumes on the first
    # click, touch or key: browsers start sound only after a gesture).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json
    # The user interface's fonts, where the engine looks for them.
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file *.md")
  # Options given more than once stay apart (CMake folds repeated ones).
  target_link_options(${tgt} PRIVATE ${opts})
  # The packed assets are made at link time: a changed asset links anew.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_target_properties(${tgt} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZW_WEB_OUT}
    LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js;${assets}")
  add_custom_command(TARGET ${tgt} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${ZW_WEB_OUT}/index.html)
endfunction()

# The net module's browser back end on its own page, for tests/web/http_test.py.
function(zw_web_http_test_page)
  add_executable(zw_web_http_page ${CMAKE_SOURCE_DIR}/tests/web/http_page/http_page.cpp)
  zw_link_engine(zw_web_http_page core net)
  target_link_options(zw_web_http_page PRIVATE -sFETCH=1 -sALLOW_MEMORY_GROWTH=1
    -sEXPORTED_RUNTIME_METHODS=[UTF8ToString,stringToUTF8])
  set_target_properties(zw_web_http_page PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZW_WEB_OUT}-tests)
  add_custom_command(TARGET zw_web_http_page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tests/web/http_page/index.html ${ZW_WEB_OUT}-tests/http.html)
endfunction()
