# qx_embed_binary(<target> <symbol> <file>): adds read-only bytes of <file> to <target>
# as `extern "C" const unsigned char <symbol>[]` and `<symbol>_size` (a std::size_t).
function(qx_embed_binary target symbol file)
  if(EMSCRIPTEN)
    # WebAssembly's assembler has no .incbin for data: the bytes become a C++ array.
    set(cpp ${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp)
    add_custom_command(OUTPUT ${cpp}
      COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${cpp} -DSYMBOL=${symbol}
              -P ${CMAKE_SOURCE_DIR}/cmake/EmbedArray.cmake
      DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/EmbedArray.cmake
      VERBATIM)
    target_sources(${target} PRIVATE ${cpp})
    return()
  endif()
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.S)
  # ELF marks the stack non-executable with a note section; PE has neither.
  if(WIN32)
    set(rodata ".section .rdata,\"dr\"")
    set(stack_note "")
  else()
    set(rodata ".section .rodata")
    set(stack_note ".section .note.GNU-stack,\"\",@progbits")
  endif()
  file(WRITE ${asm}.in
"    ${rodata}
    .global ${symbol}
    .global ${symbol}_size
    .balign 16
${symbol}:
    .incbin \"${file}\"
${symbol}_end:
    .balign 8
${symbol}_size:
    .quad ${symbol}_end - ${symbol}
    ${stack_note}
")
  configure_file(${asm}.in ${asm} COPYONLY)
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${file})
  target_sources(${target} PRIVATE ${asm})
endfunction()
