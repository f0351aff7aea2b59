# `cmake --install`: headers under include/splitrail/<layer folder>/ (so "platform/core/Object.hpp" is
# spelled as in the tree), the layer archives under lib, a CMake package (find_package(splitrail) gives
# splitrail::<layer>, and COMPONENTS names layers), one pkg-config file per layer (splitrail-<layer>.pc,
# each requiring the layers below it) and splitrail.pc for the whole library without the game. The game,
# when it is built, adds its executable under bin and its data under share/splitrail/assets. The window
# host and the GL drawing it shares with the web page need SDL2, epoxy, Dear ImGui and stb; they are the
# package's optional "desktop" component so that a headless consumer needs none of them.
include(CMakePackageConfigHelpers)

set(SPLITRAIL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/splitrail)

get_property(layers GLOBAL PROPERTY SPLITRAIL_LAYERS)
set(core_targets "")
set(core_layers "")
foreach(layer IN LISTS layers)
  get_property(dir GLOBAL PROPERTY SPLITRAIL_LAYER_DIR_${layer})
  splitrail_layer_archive(${layer} archive)
  if(NOT layer MATCHES "^host_(desktop|gl)$")
    list(APPEND core_targets splitrail_${layer} ${archive})
    list(APPEND core_layers ${layer})
  endif()
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/splitrail/${dir}
      FILES_MATCHING PATTERN "*.hpp")
  endif()
endforeach()

install(TARGETS ${core_targets} EXPORT splitrailTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS splitrail_host_gl splitrail_host_gl_archive splitrail_host_desktop splitrail_host_desktop_archive
  EXPORT splitrailDesktopTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT splitrailTargets NAMESPACE splitrail:: DESTINATION ${SPLITRAIL_CMAKE_DIR})
install(EXPORT splitrailDesktopTargets NAMESPACE splitrail:: DESTINATION ${SPLITRAIL_CMAKE_DIR})

if(TARGET splitrail)
  install(TARGETS splitrail RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/splitrail/assets)
endif()
# The examples beside the reference that points to them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(SPLITRAIL_LAYERS_INSTALLED ${core_layers})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/splitrailConfig.cmake.in
  ${PROJECT_BINARY_DIR}/splitrailConfig.cmake INSTALL_DESTINATION ${SPLITRAIL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/splitrailConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/splitrailConfig.cmake ${PROJECT_BINARY_DIR}/splitrailConfigVersion.cmake
  DESTINATION ${SPLITRAIL_CMAKE_DIR})

# pkg-config, one file per layer. pkg-config has no link features and may drop repeated flags, so each
# layer's archive goes whole in one flag of its own (-Wl,--whole-archive,-l...,--no-whole-archive): the
# components that register themselves from the archive are kept. A layer's own flags come before those
# of the layers it requires, as a static link needs.
set(pc_external_platform "nlohmann_json fmt sqlite3")
set(pc_external_host_gl "epoxy imgui")
set(pc_external_host_desktop "sdl2 epoxy imgui stb")
set(pc_description_platform "The engine layer: scenes, components, the frame loop, routines, tweens, physics triggers, UI events, the immediate-mode GUI, particles, storage, scene files")
set(pc_description_primitives "Activities, attempts, messages and values, on the engine layer")
set(pc_description_kelvane "The Kelvane game-code library: scene singletons, input panel, pooling, savers, easing, ranges, helpers")
set(pc_description_debug "The developer tools: value watcher, debug panel, frame-rate counter")
set(pc_description_game "The splitrail game's code, on the whole library")
set(pc_description_host_headless "The headless host: frames of a fixed length, no window")
set(pc_description_host_gl "GL drawing of scenes, canvases and the immediate-mode GUI")
set(pc_description_host_desktop "The window host: SDL2 window, GL drawing, sound, input and rumble")
file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
foreach(layer IN LISTS layers)
  string(REPLACE "_" "-" pc_layer ${layer})
  set(pc_name splitrail-${pc_layer})
  set(pc_description "${pc_description_${layer}}")
  get_property(depends GLOBAL PROPERTY SPLITRAIL_LAYER_DEPENDS_${layer})
  set(pc_requires "${pc_external_${layer}}")
  foreach(dependency IN LISTS depends)
    string(REPLACE "_" "-" pc_dependency ${dependency})
    string(APPEND pc_requires " splitrail-${pc_dependency}")
  endforeach()
  string(STRIP "${pc_requires}" pc_requires)
  splitrail_layer_archive(${layer} archive)
  set(pc_libs "")
  if(archive)
    get_target_property(name ${archive} OUTPUT_NAME)
    set(pc_libs "-L\${libdir} -Wl,--whole-archive,-l${name},--no-whole-archive")
  endif()
  if(layer STREQUAL "platform")
    string(APPEND pc_libs " -pthread")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/splitrail-layer.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/splitrail.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/splitrail.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/splitrail.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
