# Builds the `docs` target and refuses any warning about the library folders (kelvane/, primitives/):
# an undocumented public name there, or a comment that names a parameter it does not have.
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DWARNINGS=<warnings.log> -P DocsWarnings.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE ${WARNINGS})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target docs
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The docs target failed (${result}):\n${output}")
endif()
if(NOT EXISTS ${WARNINGS})
  message(FATAL_ERROR "The docs target wrote no warning log at ${WARNINGS}")
endif()

file(STRINGS ${WARNINGS} lines)
set(library_warnings "")
foreach(line IN LISTS lines)
  if(line MATCHES "^${SOURCE_DIR}/(kelvane|primitives)/")
    string(REPLACE "${SOURCE_DIR}/" "" line "${line}")
    list(APPEND library_warnings "${line}")
  endif()
endforeach()
if(library_warnings)
  list(LENGTH library_warnings count)
  string(REPLACE ";" "\n" library_warnings "${library_warnings}")
  message(FATAL_ERROR "${count} documentation warning(s) in the library:\n${library_warnings}")
endif()
message(STATUS "No documentation warning in kelvane/ or primitives/")
