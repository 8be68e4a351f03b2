# cmake -DSITE=<folder> -DGZIP=<gzip> -DBROTLI=<brotli> -P Precompress.cmake: beside each
# file of the site, its gzip and brotli copies (NAME.gz, NAME.br), for hosts that send a
# file's precompressed copy to a browser that takes it. Every run writes the same bytes:
# no names or times inside.
file(GLOB files LIST_DIRECTORIES false ${SITE}/*)
foreach(f ${files})
  if(f MATCHES "\\.(gz|br)$")
    continue()
  endif()
  execute_process(COMMAND ${GZIP} -9 -n -k -f ${f} RESULT_VARIABLE gz_status)
  execute_process(COMMAND ${BROTLI} -q 11 -k -f ${f} RESULT_VARIABLE br_status)
  if(NOT gz_status EQUAL 0 OR NOT br_status EQUAL 0)
    message(FATAL_ERROR "cannot compress ${f}")
  endif()
endforeach()
