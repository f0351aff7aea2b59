# Runs Doxygen over the library and refuses any warning: an undocumented public class, member, free
# function or enum in any library layer, or a comment that names a parameter it does not have.
#   cmake -DDOXYGEN=<doxygen> -DDOXYFILE=<build>/Doxyfile -DWARNINGS=<warnings.log> -DSOURCE_DIR=<source>
#         [-DPLANT=<scratch dir>] -P DocsWarnings.cmake
# With PLANT, the check is checked: a header with an undocumented free function in a documented
# namespace is added to the input, and the run must name that function. Doxygen says nothing about the
# members of an undocumented namespace, so this also proves the library's namespaces are documented.
cmake_minimum_required(VERSION 3.25)

set(doxyfile ${DOXYFILE})
set(log ${WARNINGS})
if(PLANT)
  file(REMOVE_RECURSE ${PLANT})
  file(MAKE_DIRECTORY ${PLANT}/out)
  file(WRITE ${PLANT}/Planted.hpp
    "/// @file\n/// A header planted by the documentation test.\n#pragma once\n\n"
    "namespace Kelvane::MathUtils {\n\nfloat PlantedUndocumented(float value);\n\n} // namespace Kelvane::MathUtils\n")
  file(READ ${DOXYFILE} settings)
  set(log ${PLANT}/warnings.log)
  string(APPEND settings "\nINPUT += ${PLANT}/Planted.hpp\nOUTPUT_DIRECTORY = ${PLANT}/out\n"
    "WARN_LOGFILE = ${log}\nGENERATE_HTML = NO\n")
  set(doxyfile ${PLANT}/Doxyfile)
  file(WRITE ${doxyfile} "${settings}")
endif()

file(REMOVE ${log})
execute_process(COMMAND ${DOXYGEN} ${doxyfile} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "doxygen failed (${result}):\n${output}")
endif()
if(NOT EXISTS ${log})
  message(FATAL_ERROR "doxygen wrote no warning log at ${log}")
endif()
file(STRINGS ${log} warnings)
list(TRANSFORM warnings REPLACE "^${SOURCE_DIR}/" "")

if(PLANT)
  list(FILTER warnings INCLUDE REGEX "Planted\\.hpp:.*PlantedUndocumented.*not documented")
  if(NOT warnings)
    message(FATAL_ERROR "The documentation check missed an undocumented free function in Kelvane::MathUtils")
  endif()
  file(REMOVE_RECURSE ${PLANT})
  message(STATUS "The documentation check names a planted undocumented function")
  return()
endif()

if(warnings)
  list(LENGTH warnings count)
  string(REPLACE ";" "\n" warnings "${warnings}")
  message(FATAL_ERROR "${count} documentation warning(s) in the library:\n${warnings}")
endif()
message(STATUS "No documentation warning in the library")
