# The package as another project sees it: installs the build into a fresh prefix outside the build tree,
# builds examples/outside against it twice (find_package, then pkg-config) and runs both, builds and runs
# every example and the tiny game there, checks that the installed reference opens on the library's page,
# runs the installed executable (it must find its data under its own prefix), and runs a copy of the
# executable that has no data anywhere near it (it must say where it looked and name --assets).
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DCOMPILER=<c++> -DGENERATOR=<generator>
#         -DBUILD_TYPE=<type> -DCXX_FLAGS=<flags> -P InstalledPackage.cmake
cmake_minimum_required(VERSION 3.25)

# Outside the build tree on purpose: from inside it the build tree's own link to the source assets
# would be found by walking up, and a broken prefix lookup would go unnoticed.
if(DEFINED ENV{TMPDIR})
  set(temp $ENV{TMPDIR})
else()
  set(temp /tmp)
endif()
string(RANDOM LENGTH 8 suffix)
set(work ${temp}/splitrail-package-${suffix})
set(prefix ${work}/prefix)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

function(run what)
  cmake_parse_arguments(ARG "" "OUTPUT;RESULT" "COMMAND" ${ARGN})
  execute_process(COMMAND ${ARG_COMMAND} WORKING_DIRECTORY ${work}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(ARG_RESULT)
    set(${ARG_RESULT} ${result} PARENT_SCOPE)
  elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}); kept ${work}:\n${output}")
  endif()
  if(ARG_OUTPUT)
    set(${ARG_OUTPUT} "${output}" PARENT_SCOPE)
  endif()
endfunction()

function(expect_outside_output what output)
  foreach(line "registered: Grower yes, InputPanel yes" "size after 0.75 s: 1.00")
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what} did not print \"${line}\"; it printed:\n${output}")
    endif()
  endforeach()
endfunction()

run("Installing" COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

run("Configuring examples/outside" COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/outside
  -B ${work}/outside -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${COMPILER}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
run("Building examples/outside" COMMAND ${CMAKE_COMMAND} --build ${work}/outside)
run("Running examples/outside" COMMAND ${work}/outside/outside OUTPUT output)
expect_outside_output("examples/outside (find_package)" "${output}")

# pkg-config knows no link features: the layers' .pc files must carry the whole-archive flags themselves.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run("pkg-config" COMMAND pkg-config --cflags --libs splitrail-kelvane OUTPUT pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
run("Building examples/outside with pkg-config" COMMAND ${COMPILER} -std=c++20 ${cxx_flags}
  ${SOURCE_DIR}/examples/outside/Grower.cpp -o ${work}/outside-pc ${pc_flags})
run("Running examples/outside built with pkg-config" COMMAND ${work}/outside-pc OUTPUT output)
expect_outside_output("examples/outside (pkg-config)" "${output}")

# Every example of examples/ as a program of its own on the installed package, and Rockfall, the tiny game
# with a CMake project of its own, twice in one data directory: the second run finds the score the first
# one stored.
run("pkg-config of the whole library" COMMAND pkg-config --cflags --libs splitrail OUTPUT library_flags)
separate_arguments(library_flags UNIX_COMMAND "${library_flags}")
file(GLOB examples ${SOURCE_DIR}/examples/*.cpp)
foreach(source IN LISTS examples)
  get_filename_component(name ${source} NAME_WE)
  run("Building example ${name} on the installed package" COMMAND ${COMPILER} -std=c++20 ${cxx_flags}
    ${source} -o ${work}/example-${name} ${library_flags})
  run("Running example ${name} built on the installed package" COMMAND ${work}/example-${name})
endforeach()

run("Configuring examples/tinygame" COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/tinygame
  -B ${work}/tinygame -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${COMPILER}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
run("Building examples/tinygame" COMMAND ${CMAKE_COMMAND} --build ${work}/tinygame)
foreach(round 1 2)
  run("Playing Rockfall" COMMAND ${work}/tinygame/rockfall --data-dir ${work}/rockfall-data OUTPUT output)
  if(NOT output MATCHES "Rockfall: score ([0-9]+), previous best ([0-9]+), 3 hits")
    message(FATAL_ERROR "Rockfall did not play to its end:\n${output}")
  endif()
  if(round EQUAL 1 AND NOT CMAKE_MATCH_2 STREQUAL "0" OR round EQUAL 2 AND NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
    message(FATAL_ERROR "Rockfall's second run did not keep the best score:\n${output}")
  endif()
endforeach()

# A user's own Player beside the game's (splitrail-game): one line at start naming both, never a silent swap.
run("pkg-config of the game" COMMAND pkg-config --cflags --libs splitrail-game OUTPUT game_flags)
separate_arguments(game_flags UNIX_COMMAND "${game_flags}")
run("Building a user's Player beside the game's" COMMAND ${COMPILER} -std=c++20 ${cxx_flags}
  ${SOURCE_DIR}/tests/cmake/UserPlayer.cpp -o ${work}/user-player ${game_flags})
run("Running a user's Player beside the game's" COMMAND ${work}/user-player OUTPUT output)
set(files "(cmake/UserPlayer\\.cpp|game/Player\\.cpp)")
if(NOT output MATCHES "Component type 'Player' is registered twice, by two different classes: Player \\(${files}\\) and Player \\(${files}\\)")
  message(FATAL_ERROR "Two classes named Player were not reported as a clash:\n${output}")
endif()

# The reference, when it was built, opens on the library's page.
if(EXISTS ${BUILD_DIR}/docs/html/index.html)
  file(READ ${prefix}/share/doc/splitrail/html/index.html index)
  if(NOT index MATCHES "The splitrail library")
    message(FATAL_ERROR "The installed reference does not open on the library's page")
  endif()
endif()

# A few frames of the first level are enough to show that scene 0 and its level template were found.
set(game_options --headless --autoplay --frames 30 --data-dir ${work}/data)
run("The installed executable" COMMAND ${prefix}/bin/splitrail ${game_options} OUTPUT output RESULT result)
if(NOT output MATCHES "level 1 \\(levels/Level01\\)" OR output MATCHES "error")
  message(FATAL_ERROR "The installed executable did not play from its prefix's data:\n${output}")
endif()

file(COPY ${prefix}/bin/splitrail DESTINATION ${work}/lonely/bin)
run("A copy without data" COMMAND ${work}/lonely/bin/splitrail ${game_options} OUTPUT output RESULT result)
set(looked "No assets directory found: looked for ${work}/lonely/bin/assets, ${work}/lonely/share/splitrail/assets")
string(FIND "${output}" "${looked}" at)
if(result EQUAL 0 OR at EQUAL -1 OR NOT output MATCHES "name the directory with --assets DIR")
  message(FATAL_ERROR "A copy of the executable without data did not say where it looked (${result}):\n${output}")
endif()

file(REMOVE_RECURSE ${work})
message(STATUS "Installed, built outside against the package twice, and ran from the prefix")
