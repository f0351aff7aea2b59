# `docs`: the API reference from the header comments (Doxygen), not part of `all`. Without doxygen
# there is no such target and no docs test.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(SPLITRAIL_DOCS_INPUT "")
  foreach(dir platform primitives kelvane debug game)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
      string(APPEND SPLITRAIL_DOCS_INPUT " ${PROJECT_SOURCE_DIR}/${dir}")
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
  add_custom_target(docs COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR} COMMENT "API reference in ${PROJECT_BINARY_DIR}/docs/html" VERBATIM)
endif()
