# qx_library(<name> [SOURCES <file>...] [HEADERS <file>...]): the library of the folder
# this is called from, one per folder.
#
# Headers are included by their path from the top of the source tree ("platform/keyboard.h"),
# but the top of the tree is on no include path. Each library gets an include root of its
# own in the build tree that holds links to its own headers alone, under their full path,
# and hands that root on to the targets that link it. So a file sees exactly the headers
# of the libraries its target links, and an include against the direction of
# target_link_libraries fails to compile. Where links cannot be made the headers are
# copied at configure time (edits then need a fresh configure).
function(qx_library name)
  cmake_parse_arguments(QX "" "" "SOURCES;HEADERS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
  file(REMOVE_RECURSE ${root})
  foreach(header ${QX_HEADERS})
    set(link ${root}/${folder}/${header})
    get_filename_component(link_dir ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${link_dir})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${link} SYMBOLIC COPY_ON_ERROR)
  endforeach()
  if(QX_SOURCES)
    add_library(${name} STATIC ${QX_SOURCES} ${QX_HEADERS})
    target_include_directories(${name} PUBLIC ${root})
  else()
    add_library(${name} INTERFACE ${QX_HEADERS})
    target_include_directories(${name} INTERFACE ${root})
  endif()
endfunction()

# The links allowed between the project's libraries: a library (first word) may link
# only the libraries that follow it on its row. qx_check_layers() holds every qx_ library
# of the build to this table when the configure step ends, so a link that is not here,
# or a library that has no row, stops the configure. The rows read downwards: nothing
# links a library above its own row's layer.
set(QX_ALLOWED_LINKS
  # library          may link
  "qx_app            qx_startup qx_game qx_platform"
  "qx_startup        qx_game qx_os qx_platform"
  "qx_game           qx_platform qx_assets"
  "qx_sim            qx_game qx_headless qx_platform qx_kit qx_startup qx_pngfile"
  "qx_web            qx_platform qx_kit"
  "qx_sdl            qx_platform qx_kit qx_os qx::sdl2 qx::x11"
  "qx_headless       qx_platform qx_kit"
  "qx_kit            qx_platform qx_glyphs"
  "qx_platform"
  "qx_os"
  "qx_glyphs         qx_asset_layout"
  "qx_assets         qx_asset_layout"
  "qx_asset_layout"
  "qx_pngfile"
  "qx_iconfile"
  "qx_test_support")

# qx_layer_violations(<out> <library> <link>...): the links of <library> (as CMake keeps
# them, generator expressions and all) that the table does not allow, or the library's
# name alone when it has no row. Only the project's own libraries (qx_*, qx::*) count.
function(qx_layer_violations out library)
  set(allowed "")
  set(known FALSE)
  foreach(row IN LISTS QX_ALLOWED_LINKS)
    separate_arguments(words UNIX_COMMAND "${row}")
    list(POP_FRONT words owner)
    if(owner STREQUAL library)
      set(known TRUE)
      set(allowed ${words})
    endif()
  endforeach()
  if(NOT known)
    set(${out} ${library} PARENT_SCOPE)
    return()
  endif()
  set(bad "")
  foreach(link IN LISTS ARGN)
    # A static library's private links reach its users as $<LINK_ONLY:name>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^qx(_|::)" AND NOT link IN_LIST allowed)
      list(APPEND bad ${link})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES bad)
  set(${out} ${bad} PARENT_SCOPE)
endfunction()

function(_qx_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _qx_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# qx_check_layers(): every qx_ library of the build against QX_ALLOWED_LINKS. Executables
# (the program, tools, tests) sit on top and link what they use; the layering probes
# link against the grain on purpose.
function(qx_check_layers)
  _qx_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(problems "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT target MATCHES "^qx_" OR target MATCHES "^qx_layer_probe_"
       OR NOT type MATCHES "_LIBRARY$")
      continue()
    endif()
    set(links "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(value ${target} ${property})
      if(value)
        list(APPEND links ${value})
      endif()
    endforeach()
    qx_layer_violations(bad ${target} ${links})
    if(bad STREQUAL target)
      string(APPEND problems "\n  ${target} has no row")
    elseif(bad)
      list(JOIN bad ", " bad)
      string(APPEND problems "\n  ${target} links ${bad}")
    endif()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Links outside the table of layers (QX_ALLOWED_LINKS in "
      "cmake/Layers.cmake):${problems}")
  endif()
endfunction()
