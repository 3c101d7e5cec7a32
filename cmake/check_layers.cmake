# Fails when a source file includes a folder its own folder may not use. RULES names a file
# of rules, one `set(LAYER_<folder> <what it may include>)` per ruled folder, where a folder
# is `platform/scene` or `game/ui` (written `platform__scene` in the variable's name), a file
# directly under game/ is named by itself (`game/scene_conventions.hpp`), and `platform/*`
# stands for every platform module.
# An include of a ruled folder's own files, of the standard library or of a third party is
# always allowed; an include of `platform/...` or `game/...` from a ruled folder is allowed
# only when the rules name its folder. Folders without a rule are not checked.
# Run by the build (cmake -DROOT=src -DRULES=layers.cmake -P check_layers.cmake).
include(${RULES})
file(GLOB_RECURSE _files ${ROOT}/*.cpp ${ROOT}/*.hpp)
set(_found "")
foreach(_file IN LISTS _files)
  file(RELATIVE_PATH _rel ${ROOT} ${_file})
  if(NOT _rel MATCHES "^([a-z_]+/[a-z_]+)/")
    continue()
  endif()
  set(_own ${CMAKE_MATCH_1})
  string(REPLACE "/" "__" _key ${_own})
  if(NOT DEFINED LAYER_${_key})
    continue()
  endif()
  set(_allowed ${LAYER_${_key}})
  file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(platform|game)/")
  foreach(_line IN LISTS _lines)
    string(REGEX MATCH "\"(platform|game)/([^\"]*)\"" _path "${_line}")
    set(_root ${CMAKE_MATCH_1})
    set(_rest ${CMAKE_MATCH_2})
    # A file directly under game/ or platform/ is named by itself (`game/registry.hpp`).
    if(_rest MATCHES "^([a-z_]+)/")
      set(_target "${_root}/${CMAKE_MATCH_1}")
    else()
      set(_target "${_root}/${_rest}")
    endif()
    if(_target STREQUAL _own)
      continue()
    endif()
    list(FIND _allowed "${_target}" _at)
    if(_at EQUAL -1 AND _root STREQUAL "platform")
      list(FIND _allowed "platform/*" _at)
    endif()
    if(_at EQUAL -1)
      string(REPLACE "\"" "" _path "${_path}")
      list(APPEND _found "src/${_rel} includes ${_path}")
    endif()
  endforeach()
endforeach()
if(_found)
  list(JOIN _found "\n  " _names)
  message(FATAL_ERROR "An include crosses the layers (src/CMakeLists.txt names what each "
                      "folder may use):\n  ${_names}")
endif()
