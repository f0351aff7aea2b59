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

# splitrail_layer(<layer> DIR <folder> [DEPENDS <layer>...])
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

  # The include check reads these: which folder is the layer's, and which layers it may include.
  set_property(GLOBAL APPEND PROPERTY SPLITRAIL_LAYERS ${layer})
  set_property(GLOBAL PROPERTY SPLITRAIL_LAYER_DIR_${layer} ${ARG_DIR})
  set_property(GLOBAL PROPERTY SPLITRAIL_LAYER_DEPENDS_${layer} ${ARG_DEPENDS})
endfunction()

# The archive a layer builds into, or nothing for a layer of headers only.
function(splitrail_layer_archive layer out)
  if(TARGET splitrail_${layer}_archive)
    set(${out} splitrail_${layer}_archive PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()
