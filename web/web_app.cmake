# The game as a web page: the link writes build/web/index.js, index.wasm and index.data (the
# assets and the font, packed at the paths the game reads them from); tools/web/package.py
# then makes build/web/site, the folder a server hosts (hashed names, the page from
# web/shell.html, manifest, icons, service worker, precompressed copies).
set(_font /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf)
if(NOT EXISTS ${_font})
  message(FATAL_ERROR "the web build packs ${_font}: install fonts-quicksand")
endif()
target_sources(ropewrap PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../app/page_api_web.cpp)
target_compile_definitions(ropewrap PRIVATE ROPEWRAP_ASSETS_DIR="/assets")
set_target_properties(ropewrap PROPERTIES OUTPUT_NAME index SUFFIX ".js")
target_link_options(ropewrap PRIVATE
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${_font}@/assets/fonts/Quicksand-Bold.ttf"
  "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/pre.js"
  -lidbfs.js
  # SDL's browser audio calls two library functions of emscripten's runtime; their names
  # start with "$", so they come from a file rather than through the shell.
  "SHELL:-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/audio_library_funcs.json"
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  -sEXIT_RUNTIME=0)
set_property(TARGET ropewrap APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pre.js
             ${CMAKE_CURRENT_LIST_DIR}/audio_library_funcs.json)

find_program(ROPEWRAP_BROTLI brotli REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB _art CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/art/*.svg)
set(_site ${CMAKE_BINARY_DIR}/site)
add_custom_command(
  OUTPUT ${_site}/index.html
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/web/package.py
          --build ${CMAKE_BINARY_DIR} --source ${PROJECT_SOURCE_DIR} --out ${_site}
  DEPENDS ropewrap $<TARGET_FILE:ropewrap> ${PROJECT_SOURCE_DIR}/tools/web/package.py
          ${CMAKE_CURRENT_LIST_DIR}/shell.html ${CMAKE_CURRENT_LIST_DIR}/sw.js
          ${PROJECT_SOURCE_DIR}/assets/palette.json ${_art}
  COMMENT "Packing the web game into ${_site}" VERBATIM)
add_custom_target(ropewrap_site ALL DEPENDS ${_site}/index.html)
