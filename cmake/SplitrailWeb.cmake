# The page: the game for browsers, built by Emscripten (the web preset) into <build>/index.html with
# index.js, index.wasm and index.data (the game's data and fonts, preloaded into the page's file system).
# It compiles the layers the game needs, the shared GL drawing and the web host, from the same sources as
# the executable. What they need comes from Debian, nothing from the network: nlohmann-json, fmt (in its
# header-only mode), stb and tinygltf are headers, reached through a folder of links to those headers alone (the
# system's include folder holds a C library that is not Emscripten's); Dear ImGui and SQLite are compiled
# from their Debian source packages, which scripts/setup-web.sh fetches into SPLITRAIL_WEB_SOURCES.
enable_language(C)
include(GNUInstallDirs)
include(cmake/SplitrailLayers.cmake)

set(SPLITRAIL_WEB_SOURCES "${PROJECT_SOURCE_DIR}/build/web-src" CACHE PATH
  "Dear ImGui and SQLite sources for the page (scripts/setup-web.sh fetches them)")
foreach(needed imgui/imgui.cpp imgui/backends/imgui_impl_opengl3.cpp sqlite/sqlite3.c)
  if(NOT EXISTS ${SPLITRAIL_WEB_SOURCES}/${needed})
    message(FATAL_ERROR "${SPLITRAIL_WEB_SOURCES}/${needed} is missing: run scripts/setup-web.sh")
  endif()
endforeach()

# wasm-ld takes the GNU spelling; CMake knows no whole-archive feature for this platform by itself.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The engine reports failures as exceptions and contains them in the frame loop. WebAssembly's own
# exceptions (in every browser since 2022) cost no call through JavaScript for each call that may throw,
# and make the code a twentieth smaller than exceptions emulated in JavaScript.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Every visit downloads the page's code: it is optimised for size (the frame rate measures the same), across
# the whole program at link time, which drops what no caller reaches.
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)
# Emscripten's libc++ keeps coroutines under std::experimental, and only with the coroutines TS switched on.
add_compile_options(-fcoroutines-ts -Wno-deprecated-experimental-coroutine
  "SHELL:-isystem ${PROJECT_SOURCE_DIR}/host/web/libcxx")

set(web_headers ${PROJECT_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(folder nlohmann fmt stb tiny_gltf.h)
  file(REMOVE ${web_headers}/${folder})
  file(CREATE_LINK /usr/include/${folder} ${web_headers}/${folder} SYMBOLIC)
endforeach()
add_library(splitrail_web_json INTERFACE)
target_include_directories(splitrail_web_json SYSTEM INTERFACE ${web_headers})
add_library(nlohmann_json::nlohmann_json ALIAS splitrail_web_json)
add_library(splitrail_web_fmt INTERFACE)
target_include_directories(splitrail_web_fmt SYSTEM INTERFACE ${web_headers})
target_compile_definitions(splitrail_web_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS splitrail_web_fmt)

# SQLite as libsqlite3-dev builds it where it matters here (column metadata, which the settings store
# checks), without threads (the page has one) or extension loading.
add_library(splitrail_web_sqlite STATIC ${SPLITRAIL_WEB_SOURCES}/sqlite/sqlite3.c)
target_include_directories(splitrail_web_sqlite SYSTEM PUBLIC ${SPLITRAIL_WEB_SOURCES}/sqlite)
target_compile_definitions(splitrail_web_sqlite PRIVATE
  SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_ENABLE_COLUMN_METADATA SQLITE_DQS=0)
target_compile_options(splitrail_web_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS splitrail_web_sqlite)

# Dear ImGui with its OpenGL 3 back end in its OpenGL ES 3 (WebGL 2) form; the demo window is left out.
set(imgui ${SPLITRAIL_WEB_SOURCES}/imgui)
add_library(splitrail_web_imgui STATIC ${imgui}/imgui.cpp ${imgui}/imgui_draw.cpp ${imgui}/imgui_tables.cpp
  ${imgui}/imgui_widgets.cpp ${imgui}/backends/imgui_impl_opengl3.cpp)
target_include_directories(splitrail_web_imgui SYSTEM PUBLIC ${imgui})
target_compile_definitions(splitrail_web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3 IMGUI_DISABLE_DEMO_WINDOWS)
target_compile_options(splitrail_web_imgui PRIVATE -w)

# The rows of cmake/SplitrailLayers.cmake that the page runs on.
splitrail_layers(platform primitives kelvane debug game host_gl host_web)

target_link_libraries(splitrail_platform_archive
  PUBLIC nlohmann_json::nlohmann_json fmt::fmt PRIVATE SQLite::SQLite3)
target_compile_definitions(splitrail_platform_archive PRIVATE
  SPLITRAIL_ASSETS_FROM_BINDIR="../share/splitrail/assets")
target_link_libraries(splitrail_host_gl_archive PRIVATE splitrail_web_imgui)

# The font files the engine names (one home: platform/gui/FontFiles.hpp), preloaded at the same paths.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/gui/FontFiles.hpp)
file(STRINGS ${PROJECT_SOURCE_DIR}/platform/gui/FontFiles.hpp font_lines REGEX "\"/[^\"]+\\.ttf\"")
set(fonts "")
foreach(line IN LISTS font_lines)
  string(REGEX MATCH "/[^\"]+\\.ttf" font "${line}")
  list(APPEND fonts ${font})
endforeach()
# A visit downloads them cut to the characters the label renderer rasterises: the ranges are read from
# its GlyphRanges, so the two cannot drift apart. The GUI's text measure reads only the character map and
# the advances, which stay whole. Each subset keeps the path the engine opens.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/gl/LabelRenderer.cpp)
file(STRINGS ${PROJECT_SOURCE_DIR}/host/gl/LabelRenderer.cpp glyph_line REGEX "GlyphRanges\\[\\] = ")
string(REGEX MATCHALL "0x[0-9A-Fa-f]+" glyph_bounds "${glyph_line}")
list(LENGTH glyph_bounds glyph_bound_count)
math(EXPR glyph_odd "${glyph_bound_count} % 2")
if(glyph_bound_count EQUAL 0 OR glyph_odd)
  message(FATAL_ERROR "host/gl/LabelRenderer.cpp: no pairs of bounds found in GlyphRanges")
endif()
set(glyph_ranges "")
math(EXPR glyph_last "${glyph_bound_count} - 1")
foreach(i RANGE 0 ${glyph_last} 2)
  math(EXPR j "${i} + 1")
  list(GET glyph_bounds ${i} first)
  list(GET glyph_bounds ${j} last)
  string(SUBSTRING ${first} 2 -1 first)
  string(SUBSTRING ${last} 2 -1 last)
  list(APPEND glyph_ranges "${first}-${last}")
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(page_fonts "")
set(preload "")
foreach(font IN LISTS fonts)
  get_filename_component(font_name ${font} NAME)
  set(subset ${PROJECT_BINARY_DIR}/fonts/${font_name})
  add_custom_command(OUTPUT ${subset}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/fonts
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/FontSubset.py ${font} ${subset} ${glyph_ranges}
    DEPENDS ${font} ${PROJECT_SOURCE_DIR}/tools/FontSubset.py ${PROJECT_SOURCE_DIR}/host/gl/LabelRenderer.cpp
    VERBATIM)
  list(APPEND page_fonts ${subset})
  list(APPEND preload "SHELL:--preload-file ${subset}@${font}")
endforeach()
add_custom_target(splitrail_page_fonts DEPENDS ${page_fonts})
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set(page_files ${PROJECT_SOURCE_DIR}/host/web/page/shell.html ${PROJECT_SOURCE_DIR}/host/web/page/page.js
  ${PROJECT_SOURCE_DIR}/host/web/page/sw.js ${PROJECT_SOURCE_DIR}/host/web/page/manifest.webmanifest
  ${PROJECT_SOURCE_DIR}/host/web/page/icon-192.png ${PROJECT_SOURCE_DIR}/host/web/page/icon-512.png)

file(GLOB page_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/web/*.cpp)
add_executable(splitrail_page ${page_sources})
set_target_properties(splitrail_page PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR} LINK_DEPENDS "${web_assets};${page_files};${page_fonts}")
target_link_libraries(splitrail_page PRIVATE splitrail_game splitrail_host_web)
add_dependencies(splitrail_page splitrail_page_fonts)
target_link_options(splitrail_page PRIVATE
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/host/web/page/shell.html"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/host/web/page/page.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  ${preload}
  -lidbfs.js
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency])
# The app manifest, the icons and the service worker that lets the page install and play offline.
add_custom_command(TARGET splitrail_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${PROJECT_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -P ${PROJECT_SOURCE_DIR}/cmake/SplitrailOffline.cmake
  VERBATIM)
# Compressed copies beside the page's files, for a server that sends them as they are (the test server
# does) instead of compressing each visit; gzip keeps each file's time on its copy.
add_custom_command(TARGET splitrail_page POST_BUILD
  COMMAND gzip -9 -n -k -f index.html index.js index.wasm index.data
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
