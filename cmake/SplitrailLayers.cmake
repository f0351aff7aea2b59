# One target per layer, and include paths that let a layer see only itself and the layers below it.
#
# Every layer gets an include root of its own in the build tree holding a single link named after its
# folder (<build>/include/kelvane/kelvane -> <source>/kelvane). Includes are written from the folder down
# ("kelvane/scene/InputPanel.hpp"), so a layer that includes a header of a layer it does not link cannot
# find it and fails to compile. Sources are globbed so that a new file or folder needs no edit here.
#
# A layer with sources is a static archive, splitrail_<layer>_archive, plus the interface target
# splitrail_<layer> that everything links: components register themselves from their own source files,
# which nothing else references, so the interface links its archive whole or the linker would drop them.
# A layer of headers only (or none yet) is the interface target alone.

# splitrail_layer(<layer> DIR <folder> [DEPENDS <layer>...]): one layer of the table below.
function(splitrail_layer layer)
  cmake_parse_arguments(ARG "" "DIR" "DEPENDS" ${ARGN})
  set(source_dir ${PROJECT_SOURCE_DIR}/${ARG_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${layer})
  # Headers are globbed as well so that a folder that gains only headers is noticed by the next build.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source_dir}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${source_dir}/*.hpp)

  get_filename_component(link_parent ${root}/${ARG_DIR} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(REMOVE ${root}/${ARG_DIR})
  if(IS_DIRECTORY ${source_dir})
    file(CREATE_LINK ${source_dir} ${root}/${ARG_DIR} SYMBOLIC)
  endif()

  set(target splitrail_${layer})
  set(dependencies "")
  foreach(dependency IN LISTS ARG_DEPENDS)
    list(APPEND dependencies splitrail_${dependency})
  endforeach()

  if(sources)
    set(archive ${target}_archive)
    add_library(${archive} STATIC ${sources})
    set_target_properties(${archive} PROPERTIES OUTPUT_NAME ${target} EXPORT_NAME ${layer}_archive)
    target_include_directories(${archive} PUBLIC
      $<BUILD_INTERFACE:${root}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/splitrail>)
    target_link_libraries(${archive} PUBLIC ${dependencies})
    # Named by its package name, which an installed package's interface target must find as it is.
    add_library(splitrail::${layer}_archive ALIAS ${archive})
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,splitrail::${layer}_archive>")
    set_property(GLOBAL APPEND PROPERTY SPLITRAIL_ARCHIVES ${archive})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE
      $<BUILD_INTERFACE:${root}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/splitrail>)
    target_link_libraries(${target} INTERFACE ${dependencies})
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${layer})
  add_library(splitrail::${layer} ALIAS ${target})

  # The layers this build compiles (the table below holds every layer of every build).
  set_property(GLOBAL APPEND PROPERTY SPLITRAIL_LAYERS ${layer})
endfunction()

# The archive a layer builds into, or nothing for a layer of headers only.
function(splitrail_layer_archive layer out)
  if(TARGET splitrail_${layer}_archive)
    set(${out} splitrail_${layer}_archive PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Outside libraries whose headers sit in the compiler's own search path (/usr/include), where linking a
# library is no gate: each family is the folders and files it puts there, a pattern for the include scan
# and one header to try.
set(SPLITRAIL_HEADER_FAMILIES sdl gl imgui stb sqlite)
set(SPLITRAIL_FAMILY_FILES_sdl SDL2)
set(SPLITRAIL_FAMILY_FILES_gl GL GLES GLES2 GLES3 EGL KHR epoxy)
set(SPLITRAIL_FAMILY_FILES_imgui imgui)
set(SPLITRAIL_FAMILY_FILES_stb stb)
set(SPLITRAIL_FAMILY_FILES_sqlite sqlite3.h sqlite3ext.h)
set(SPLITRAIL_FAMILY_PATTERN_sdl "SDL")
set(SPLITRAIL_FAMILY_PATTERN_gl "GL/|GLES|EGL/|KHR/|epoxy/")
set(SPLITRAIL_FAMILY_PATTERN_imgui "imgui|backends/imgui")
set(SPLITRAIL_FAMILY_PATTERN_stb "stb/|stb_")
set(SPLITRAIL_FAMILY_PATTERN_sqlite "sqlite3")
set(SPLITRAIL_FAMILY_PROBE_sdl SDL2/SDL.h)
set(SPLITRAIL_FAMILY_PROBE_gl epoxy/gl.h)
set(SPLITRAIL_FAMILY_PROBE_imgui imgui/imgui.h)
set(SPLITRAIL_FAMILY_PROBE_stb stb/stb_image_write.h)
set(SPLITRAIL_FAMILY_PROBE_sqlite sqlite3.h)

# splitrail_layer_rule(<layer> DIR <folder> [USES <layer>...] [SEES <family>...]): one row of the table.
function(splitrail_layer_rule layer)
  cmake_parse_arguments(ARG "" "DIR" "USES;SEES" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY SPLITRAIL_LAYER_TABLE ${layer})
  set_property(GLOBAL PROPERTY SPLITRAIL_LAYER_DIR_${layer} ${ARG_DIR})
  set_property(GLOBAL PROPERTY SPLITRAIL_LAYER_DEPENDS_${layer} ${ARG_USES})
  set_property(GLOBAL PROPERTY SPLITRAIL_LAYER_SEES_${layer} ${ARG_SEES})
endfunction()

# The layers, bottom up: a layer includes only itself and what it USES (and what those use), and of the
# outside libraries above only the families it SEES. Both builds make their targets from these rows and
# the include checks read every row, so a folder one build never compiles (host/web here, host/desktop in
# the page) is held to its rule as well. The two programs, app/ and the page's app/web/, are rows for the
# checks only: they are executables of their own.
splitrail_layer_rule(platform      DIR platform      SEES sqlite stb)
splitrail_layer_rule(primitives    DIR primitives    USES platform)
splitrail_layer_rule(kelvane       DIR kelvane       USES platform)
splitrail_layer_rule(debug         DIR debug         USES kelvane primitives platform)
splitrail_layer_rule(game          DIR game          USES debug kelvane primitives platform)
splitrail_layer_rule(host_headless DIR host/headless USES platform)
splitrail_layer_rule(host_gl       DIR host/gl       USES platform SEES gl imgui)
splitrail_layer_rule(host_desktop  DIR host/desktop  USES host_gl platform SEES sdl gl imgui stb)
splitrail_layer_rule(host_web      DIR host/web      USES host_gl platform SEES gl imgui)
splitrail_layer_rule(app           DIR app           USES game host_headless host_desktop)
splitrail_layer_rule(app_web       DIR app/web       USES game host_web)

# A folder of one-line headers, one for each outside header the layer may not see, each stopping the
# compile with the reason. It comes first in the layer's own search path, so the real header is never
# reached from the layer's sources.
function(splitrail_block_headers layer archive)
  get_property(sees GLOBAL PROPERTY SPLITRAIL_LAYER_SEES_${layer})
  set(blocked ${PROJECT_BINARY_DIR}/include/blocked/${layer})
  file(REMOVE_RECURSE ${blocked})
  foreach(family IN LISTS SPLITRAIL_HEADER_FAMILIES)
    if(family IN_LIST sees)
      continue()
    endif()
    foreach(entry IN LISTS SPLITRAIL_FAMILY_FILES_${family})
      if(IS_DIRECTORY /usr/include/${entry})
        file(GLOB_RECURSE names RELATIVE /usr/include /usr/include/${entry}/*)
      else()
        set(names ${entry})
      endif()
      foreach(name IN LISTS names)
        file(WRITE ${blocked}/${name} "#error \"the ${layer} layer may not include <${name}> (${family}): "
          "see its row in cmake/SplitrailLayers.cmake\"\n")
      endforeach()
    endforeach()
  endforeach()
  target_include_directories(${archive} BEFORE PRIVATE ${blocked})
endfunction()

# splitrail_layers(<layer>...): the targets of those rows, each seeing only its own outside headers.
function(splitrail_layers)
  foreach(layer IN LISTS ARGN)
    get_property(dir GLOBAL PROPERTY SPLITRAIL_LAYER_DIR_${layer})
    get_property(depends GLOBAL PROPERTY SPLITRAIL_LAYER_DEPENDS_${layer})
    splitrail_layer(${layer} DIR ${dir} DEPENDS ${depends})
    if(TARGET splitrail_${layer}_archive)
      splitrail_block_headers(${layer} splitrail_${layer}_archive)
    endif()
  endforeach()
endfunction()
