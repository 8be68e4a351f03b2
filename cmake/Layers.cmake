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
