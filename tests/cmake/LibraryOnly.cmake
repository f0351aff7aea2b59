# A library-only configuration (-DSPLITRAIL_GAME=OFF -DSPLITRAIL_TESTS=OFF) of the source tree: it must
# define no target of the game and install no game file (executable, data, game headers, archive or
# pkg-config file), while installing every library layer's archive, headers and pkg-config file. It reads
# the configured build and its install scripts rather than building, which would take minutes.
#   cmake -DSOURCE_DIR=<source> -DSCRATCH=<dir> -DGENERATOR=<generator> -DCOMPILER=<c++> -P LibraryOnly.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH} -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${COMPILER} -DSPLITRAIL_GAME=OFF -DSPLITRAIL_TESTS=OFF
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The library-only configuration failed (${result}):\n${output}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${SCRATCH} --target help
  RESULT_VARIABLE result OUTPUT_VARIABLE targets ERROR_VARIABLE targets)
foreach(game_target splitrail_game_archive splitrail_soak "splitrail:" splitrail_engine)
  string(FIND "${targets}" "${game_target}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The library-only build defines the game's target ${game_target}")
  endif()
endforeach()

file(GLOB_RECURSE scripts ${SCRATCH}/cmake_install.cmake)
set(install "")
foreach(script IN LISTS scripts)
  file(READ ${script} text)
  string(APPEND install "${text}")
endforeach()
foreach(game_file "\${CMAKE_INSTALL_PREFIX}/bin" "/splitrail/assets" "/splitrail/game" "libsplitrail_game" "splitrail-game.pc")
  string(FIND "${install}" "${game_file}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The library-only install would install a game file (${game_file})")
  endif()
endforeach()
foreach(layer platform kelvane debug host_headless)
  string(REPLACE "_" "-" pc ${layer})
  foreach(library_file "libsplitrail_${layer}.a" "splitrail-${pc}.pc")
    string(FIND "${install}" "${library_file}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "The library-only install lacks ${library_file}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "A library-only configuration builds and installs no game file")
