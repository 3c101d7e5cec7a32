# The game as a page: build/web/index.html with index.js, index.wasm and index.data (the
# assets and the font, packed at the paths the game reads them from).
set(_font /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf)
if(NOT EXISTS ${_font})
  message(FATAL_ERROR "the web build packs ${_font}: install fonts-quicksand")
endif()
target_sources(ropewrap PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../app/page_api_web.cpp)
target_compile_definitions(ropewrap PRIVATE ROPEWRAP_ASSETS_DIR="/assets")
set_target_properties(ropewrap PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_options(ropewrap PRIVATE
  --shell-file ${CMAKE_CURRENT_LIST_DIR}/shell.html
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
  -sEXIT_RUNTIME=0
  # Debian's emscripten calls its HTML minifier wrongly; the page is small anyway.
  -sMINIFY_HTML=0)
set_property(TARGET ropewrap APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/shell.html ${CMAKE_CURRENT_LIST_DIR}/pre.js
             ${CMAKE_CURRENT_LIST_DIR}/audio_library_funcs.json)
