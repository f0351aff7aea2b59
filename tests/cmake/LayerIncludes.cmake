# Scans every header and source of every layer: a quoted include must name a header of the layer itself
# or of a layer below it, spelled from the folder down (no ".." that would reach around the include
# paths), and the game-code layers never include SDL, OpenGL, epoxy or Dear ImGui. Every problem is one
# line naming the file and the include. Before the real tree it scans a small tree made here with one
# fault of each kind, so a scan that stopped seeing faults cannot pass.
#   cmake -DRULES=<LayerRules.cmake> -DSOURCE_DIR=<source> -DSCRATCH=<dir> -P LayerIncludes.cmake
cmake_minimum_required(VERSION 3.25)
include(${RULES})

set(device_free_layers primitives kelvane debug game)
set(device_includes "SDL|GL/|GLES|EGL/|epoxy/|imgui")

# The layer whose folder holds `path` (the longest folder that is a prefix), or nothing.
function(layer_of path out)
  set(best "")
  set(best_length 0)
  foreach(layer IN LISTS SPLITRAIL_LAYERS)
    set(dir ${SPLITRAIL_LAYER_DIR_${layer}})
    string(LENGTH "${dir}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${dir}/" AND length GREATER best_length)
      set(best ${layer})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(scan_tree root out)
  set(problems "")
  foreach(layer IN LISTS SPLITRAIL_LAYERS)
    set(dir ${SPLITRAIL_LAYER_DIR_${layer}})
    file(GLOB_RECURSE files RELATIVE ${root} ${root}/${dir}/*.hpp ${root}/${dir}/*.cpp)
    list(SORT files)
    foreach(file IN LISTS files)
      file(STRINGS ${root}/${file} includes REGEX "^[ \t]*#[ \t]*include")
      foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
          set(name ${CMAKE_MATCH_1})
          layer_of(${name} target)
          if(name MATCHES "(^|/)\\.\\.(/|$)")
            list(APPEND problems "${file}: includes \"${name}\": write includes from the layer folder down, without \"..\"")
          elseif(target AND NOT target IN_LIST SPLITRAIL_LAYER_ALLOWED_${layer})
            string(REPLACE ";" ", " allowed "${SPLITRAIL_LAYER_ALLOWED_${layer}}")
            list(APPEND problems "${file}: includes \"${name}\" of the ${target} layer, but ${layer} may include only ${allowed}")
          endif()
        elseif(layer IN_LIST device_free_layers AND line MATCHES "#[ \t]*include[ \t]*<((${device_includes})[^>]*)>")
          list(APPEND problems "${file}: includes <${CMAKE_MATCH_1}>, but only the hosts and the platform reach devices")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()

# The self-check: one upward include, one ".." include, one device include, and a clean file.
set(fixture ${SCRATCH}/tree)
file(REMOVE_RECURSE ${fixture})
file(WRITE ${fixture}/platform/core/Up.hpp "#pragma once\n#include \"platform/core/Object.hpp\"\n#include \"kelvane/scene/InputPanel.hpp\"\n")
file(WRITE ${fixture}/kelvane/Around.cpp "#include \"../game/Player.hpp\"\n")
file(WRITE ${fixture}/game/Window.cpp "#include <SDL2/SDL.h>\n#include <vector>\n")
file(WRITE ${fixture}/game/Fine.cpp "#include \"game/Player.hpp\"\n#include \"kelvane/scene/InputPanel.hpp\"\n")
scan_tree(${fixture} found)
set(expected
  "game/Window.cpp: includes <SDL2/SDL.h>, but only the hosts and the platform reach devices"
  "kelvane/Around.cpp: includes \"../game/Player.hpp\": write includes from the layer folder down, without \"..\""
  "platform/core/Up.hpp: includes \"kelvane/scene/InputPanel.hpp\" of the kelvane layer, but platform may include only platform")
list(SORT found)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " found "${found}")
  message(FATAL_ERROR "The include scan misreads its own fixture; it found:\n  ${found}")
endif()

scan_tree(${SOURCE_DIR} problems)
if(problems)
  list(LENGTH problems count)
  string(REPLACE ";" "\n" problems "${problems}")
  message(FATAL_ERROR "${count} include(s) cross the layers:\n${problems}")
endif()
message(STATUS "Every include of every layer points down")
