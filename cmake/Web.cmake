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
