# `cmake --install`: headers under include/splitrail/<layer folder>/ (so "platform/core/Object.hpp" is
# spelled as in the tree), the layer archives under lib, the game's data under share/splitrail/assets, the
# executable under bin, a CMake package (find_package(splitrail) gives splitrail::<layer>) and splitrail.pc.
# The window host and the GL drawing it shares with the web page need SDL2, epoxy, Dear ImGui and stb;
# they are the package's optional "desktop" component so that a headless consumer needs none of them.
include(CMakePackageConfigHelpers)

set(SPLITRAIL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/splitrail)

get_property(layers GLOBAL PROPERTY SPLITRAIL_LAYERS)
set(core_targets "")
set(core_archives "")
foreach(layer IN LISTS layers)
  get_property(dir GLOBAL PROPERTY SPLITRAIL_LAYER_DIR_${layer})
  splitrail_layer_archive(${layer} archive)
  if(layer MATCHES "^host_(desktop|gl)$")
    set(component desktop)
  else()
    set(component core)
    list(APPEND core_targets splitrail_${layer} ${archive})
    if(archive)
      list(APPEND core_archives ${archive})
    endif()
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

install(TARGETS splitrail RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/splitrail/assets)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/splitrailConfig.cmake.in
  ${PROJECT_BINARY_DIR}/splitrailConfig.cmake INSTALL_DESTINATION ${SPLITRAIL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/splitrailConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/splitrailConfig.cmake ${PROJECT_BINARY_DIR}/splitrailConfigVersion.cmake
  DESTINATION ${SPLITRAIL_CMAKE_DIR})

# pkg-config has no link features: the archives go between --whole-archive and --no-whole-archive, in
# layer order from the top so that a plain static link would resolve too.
set(pc_archives "")
list(REVERSE core_archives)
foreach(archive IN LISTS core_archives)
  get_target_property(name ${archive} OUTPUT_NAME)
  string(APPEND pc_archives " -l${name}")
endforeach()
file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/splitrail.pc.in ${PROJECT_BINARY_DIR}/splitrail.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/splitrail.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
