# Settings every target of the browser build shares (emscripten 3.1.6 with its libc++ 13).
# The game throws and catches across frame tasks, so C++ exceptions are on everywhere.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# What libc++ 13 lacks, under the names the code uses (see web/compat/).
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/compat)
# SDL2_image reads PNG with its built-in stb_image here, yet its installed package file still
# asks for libpng; an empty stand-in target satisfies that without linking anything.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
