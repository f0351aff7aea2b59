# `docs`: the API reference of the library layers from their header comments (Doxygen), opening on
# docs/library.md. Part of `all` when doxygen is there, rebuilt only when a header or page changes, and
# installed under share/doc/splitrail/html. Without doxygen there is no such target and no docs test.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(SPLITRAIL_DOCS_INPUT "")
  set(docs_depends ${PROJECT_SOURCE_DIR}/Doxyfile.in ${PROJECT_SOURCE_DIR}/docs/library.md
    ${PROJECT_SOURCE_DIR}/docs/namespaces.dox)
  # The library: the engine layer, its hosts, the primitives, Kelvane and the developer tools. The game
  # is a user of the library, not part of its reference.
  foreach(dir platform primitives kelvane debug host)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
      string(APPEND SPLITRAIL_DOCS_INPUT " ${PROJECT_SOURCE_DIR}/${dir}")
      file(GLOB_RECURSE dir_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.hpp)
      list(APPEND docs_depends ${dir_headers})
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/docs/html/index.html
    COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile
    DEPENDS ${docs_depends} ${PROJECT_BINARY_DIR}/Doxyfile
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR} COMMENT "API reference in ${PROJECT_BINARY_DIR}/docs/html" VERBATIM)
  add_custom_target(docs ALL DEPENDS ${PROJECT_BINARY_DIR}/docs/html/index.html)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/docs/html/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/html)
endif()
