# cmake -P layer_table_cases.cmake: the table of layers' judge on a table of cases, the
# way qx_check_layers() hands it a library's links. Exits non-zero naming every case
# whose verdict differs.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake)

# case name | library | its links | the links judged outside the table (blank-separated)
set(cases
  "allowed links|qx_game|qx_platform $<LINK_ONLY:qx_assets>|"
  "a link up the layers|qx_game|qx_platform qx_headless|qx_headless"
  "a private link up the layers|qx_game|$<LINK_ONLY:qx_startup>|qx_startup"
  "SDL outside its driver|qx_game|qx::sdl2|qx::sdl2"
  "SDL in its driver|qx_sdl|qx_platform qx::sdl2 $<LINK_ONLY:qx::x11>|"
  "outside libraries do not count|qx_pngfile|PNG::PNG winmm|"
  "a library with no links may link nothing|qx_kit|qx_platform qx_game qx_game|qx_game"
  "a library with no row|qx_stray|qx_platform|qx_stray")
set(failed 0)
foreach(case IN LISTS cases)
  string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|([^|]*)\\|(.*)$" _ "${case}")
  set(name "${CMAKE_MATCH_1}")
  set(library "${CMAKE_MATCH_2}")
  separate_arguments(links UNIX_COMMAND "${CMAKE_MATCH_3}")
  separate_arguments(expected UNIX_COMMAND "${CMAKE_MATCH_4}")
  qx_layer_violations(got ${library} ${links})
  if(NOT "${got}" STREQUAL "${expected}")
    message(SEND_ERROR "${name}: ${library} with [${links}] gave [${got}], expected [${expected}]")
    set(failed 1)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the table of layers judged some cases wrongly")
endif()
