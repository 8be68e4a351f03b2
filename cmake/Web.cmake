# The browser build (Emscripten). Programs run at build time or by the tests (the asset
# generator, the icon writer, the simulator) become Node programs that see the real file
# system; the game itself becomes the page (app/).
function(qx_node_program target)
  if(EMSCRIPTEN)
    # Compiled at once from the file: Node's fetch cannot load a local path.
    target_link_options(${target} PRIVATE
      -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
      -sWASM_ASYNC_COMPILATION=0)
  endif()
endfunction()
