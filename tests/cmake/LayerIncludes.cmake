# Scans every header and source of every row of the layer table: a quoted include must name a header of
# the layer itself or of a layer below it, spelled from the folder down (no ".." that would reach around
# the include paths), and an outside library's header only where the row sees its family (SDL, GL,
# Dear ImGui, stb, SQLite). Every problem is one line naming the file and the include. Before the real tree it scans a small tree made here with one
# fault of each kind, so a scan that stopped seeing faults cannot pass.
#   cmake -DRULES=<LayerRules.cmake> -DSOURCE_DIR=<source> -DSCRATCH=<dir> -P LayerIncludes.cmake
cmake_minimum_required(VERSION 3.25)
include(${RULES})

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

# The outside family an angle-bracket include belongs to, or nothing.
function(family_of name out)
  set(found "")
  foreach(family IN LISTS SPLITRAIL_HEADER_FAMILIES)
    if(NOT found AND name MATCHES "^(${SPLITRAIL_FAMILY_PATTERN_${family}})")
      set(found ${family})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(scan_tree root out)
  set(problems "")
  foreach(layer IN LISTS SPLITRAIL_LAYERS)
    set(dir ${SPLITRAIL_LAYER_DIR_${layer}})
    file(GLOB_RECURSE files RELATIVE ${root} ${root}/${dir}/*.hpp ${root}/${dir}/*.cpp)
    list(SORT files)
    foreach(file IN LISTS files)
      # A folder inside another layer's folder (app/web in app) is its own row's.
      layer_of(${file} owner)
      if(NOT owner STREQUAL layer)
        continue()
      endif()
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
        elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]*)>")
          set(name ${CMAKE_MATCH_1})
          family_of(${name} family)
          if(family AND NOT family IN_LIST SPLITRAIL_LAYER_SEES_${layer})
            list(APPEND problems "${file}: includes <${name}>, but ${layer} does not see ${family}")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()

# The self-check: an upward include, a ".." include, a device include in game code, a host reaching into
# another host and the page's program into the executable's (two folders no native target compiles), an
# outside library the layer does not see, and clean files.
set(fixture ${SCRATCH}/tree)
file(REMOVE_RECURSE ${fixture})
file(WRITE ${fixture}/platform/core/Up.hpp "#pragma once\n#include \"platform/core/Object.hpp\"\n#include \"kelvane/scene/InputPanel.hpp\"\n")
file(WRITE ${fixture}/platform/storage/Store.cpp "#include <sqlite3.h>\n#include <SDL2/SDL.h>\n")
file(WRITE ${fixture}/kelvane/Around.cpp "#include \"../game/Player.hpp\"\n")
file(WRITE ${fixture}/game/Window.cpp "#include <SDL2/SDL.h>\n#include <vector>\n")
file(WRITE ${fixture}/game/Fine.cpp "#include \"game/Player.hpp\"\n#include \"kelvane/scene/InputPanel.hpp\"\n")
file(WRITE ${fixture}/host/web/WebHost.cpp "#include \"host/gl/GlApi.hpp\"\n#include \"host/desktop/DesktopHost.hpp\"\n")
file(WRITE ${fixture}/app/web/main.cpp "#include \"host/web/WebHost.hpp\"\n#include \"app/LevelFile.hpp\"\n")
file(WRITE ${fixture}/app/main.cpp "#include \"app/LevelFile.hpp\"\n#include \"host/desktop/DesktopHost.hpp\"\n")
scan_tree(${fixture} found)
set(expected
  "app/web/main.cpp: includes \"app/LevelFile.hpp\" of the app layer, but app_web may include only app_web, game, host_web, debug, kelvane, primitives, platform, host_gl"
  "game/Window.cpp: includes <SDL2/SDL.h>, but game does not see sdl"
  "host/web/WebHost.cpp: includes \"host/desktop/DesktopHost.hpp\" of the host_desktop layer, but host_web may include only host_web, host_gl, platform"
  "kelvane/Around.cpp: includes \"../game/Player.hpp\": write includes from the layer folder down, without \"..\""
  "platform/core/Up.hpp: includes \"kelvane/scene/InputPanel.hpp\" of the kelvane layer, but platform may include only platform"
  "platform/storage/Store.cpp: includes <SDL2/SDL.h>, but platform does not see sdl")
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
