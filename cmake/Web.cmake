# The browser build (Emscripten). Programs run at build time or by the tests (the asset
# generator, the icon writer, the simulator) become Node programs that see the real file
# system; the game itself becomes the page (app/).

# qx_node_program(<target>): the program runs on Node with the real file system.
function(qx_node_program target)
  if(EMSCRIPTEN)
    # Compiled at once from the file: Node's fetch cannot load a local path. Errors are
    # C++ exceptions caught by the program, which Emscripten leaves off unless asked.
    target_compile_options(${target} PRIVATE -fexceptions)
    target_link_options(${target} PRIVATE
      -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
      -sWASM_ASYNC_COMPILATION=0 -fexceptions)
  endif()
endfunction()

# qx_catches_exceptions(<library>): a library whose own code throws and catches, for the
# Node programs above; the game itself is built without, as exceptions cost WebAssembly
# size and speed wherever they are on.
function(qx_catches_exceptions target)
  if(EMSCRIPTEN)
    target_compile_options(${target} PRIVATE -fexceptions)
  endif()
endfunction()

# qx_web_site(<program> <folder>): the page around the program, in the program's folder:
# index.html (so that the folder's root plays), the web app manifest, the icons from our
# icon tool (the page's, the installed app's, a maskable one and the touch icon), and the
# service worker that keeps the page playable offline. The worker names its cache after a
# build id, a hash of the page, the script and the wasm, so that a new build replaces what
# an earlier one cached.
function(qx_web_site program site)
  set(web ${CMAKE_SOURCE_DIR}/platform/web)
  set(outputs ${site}/index.html ${site}/manifest.webmanifest)
  set(commands
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/index.html ${site}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/manifest.webmanifest ${site}/manifest.webmanifest)
  # Each icon as NAME=ARGUMENTS of the icon tool before the output file.
  foreach(icon favicon.png=32 favicon-64.png=64 icon-192.png=192 icon-512.png=512
               icon-maskable-512.png=tile,512,50 apple-touch-icon.png=tile,180,90)
    string(REPLACE "=" ";" icon ${icon})
    list(GET icon 0 name)
    list(GET icon 1 args)
    string(REPLACE "," ";" args ${args})
    list(APPEND outputs ${site}/${name})
    list(APPEND commands COMMAND qx_iconpng ${args} ${site}/${name})
  endforeach()
  add_custom_command(OUTPUT ${outputs} ${commands}
    DEPENDS ${web}/index.html ${web}/manifest.webmanifest qx_iconpng
    COMMENT "The page, its manifest and its icons" VERBATIM)
  add_custom_target(${program}_page ALL DEPENDS ${outputs})
  add_dependencies(${program} ${program}_page)

  add_custom_command(OUTPUT ${site}/sw.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${web}/service_worker.js
      -P ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
    DEPENDS ${program} ${outputs} ${web}/service_worker.js ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
    COMMENT "The page's service worker" VERBATIM)
  add_custom_target(${program}_offline ALL DEPENDS ${site}/sw.js)

  # Each file's gzip and brotli copies beside it, written anew by every build.
  find_program(QX_GZIP gzip REQUIRED)
  find_program(QX_BROTLI brotli REQUIRED)
  add_custom_target(${program}_precompressed ALL
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DGZIP=${QX_GZIP} -DBROTLI=${QX_BROTLI}
            -P ${CMAKE_SOURCE_DIR}/cmake/Precompress.cmake
    COMMENT "The page's precompressed copies"
    VERBATIM)
  add_dependencies(${program}_precompressed ${program} ${program}_page ${program}_offline)
endfunction()
