# The Windows program: a GUI executable (no console window) with the program's icon as
# icon resource 1 and a version resource, and the zip that carries it with the licences
# of everything linked into it. Included from the root after the targets are defined.

set_target_properties(quendrix PROPERTIES WIN32_EXECUTABLE ON)

# The icon file, made from the same 32x32 picture as the window icon and the Linux icons.
set(QX_ICO ${CMAKE_BINARY_DIR}/quendrix.ico)
add_custom_command(OUTPUT ${QX_ICO}
  COMMAND ${QX_ICONPNG} ico ${QX_ICO}
  DEPENDS ${QX_ICONPNG}
  COMMENT "Windows icon 16, 32, 48 and 256 px"
  VERBATIM)
set(QX_MANIFEST ${CMAKE_BINARY_DIR}/quendrix.exe.manifest)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/quendrix.exe.manifest ${QX_MANIFEST} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/quendrix.rc.in
  ${CMAKE_BINARY_DIR}/quendrix.rc @ONLY)
# The icon is made in this folder, the executable's target lives in app/: a target of its
# own carries the order across.
add_custom_target(qx_windows_icon DEPENDS ${QX_ICO})
add_dependencies(quendrix qx_windows_icon)
set_source_files_properties(${CMAKE_BINARY_DIR}/quendrix.rc PROPERTIES
  OBJECT_DEPENDS "${QX_ICO};${QX_MANIFEST}")
target_sources(quendrix PRIVATE ${CMAKE_BINARY_DIR}/quendrix.rc)

# The zip: quendrix.exe at the top with a README for its player, the licences beside it,
# all text in CR LF. QX_MINGW_PREFIX holds the libraries' licence texts (scripts/
# mingw_libs.sh puts them there); the C++ runtime's threads library comes from Debian's
# MinGW-w64 package.
install(TARGETS quendrix RUNTIME DESTINATION .)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt
  @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)

# qx_licence_body(<copyright file> <licence> <var>): the text of the first paragraph of a
# Debian copyright file that gives <licence> a text, as plain lines: the one-space indent
# gone and the " ." lines blank.
function(qx_licence_body file licence var)
  file(READ ${file} text)
  if(NOT text MATCHES "\nLicense: ${licence}\n(([ \t][^\n]*\n)+)")
    message(FATAL_ERROR "${file} gives no text for the licence ${licence}")
  endif()
  # Line by line from a newline each: CMake's "^" would match again after every replacement.
  string(REPLACE "\n " "\n" body "\n${CMAKE_MATCH_1}")
  # Twice, since two blank lines in a row share the newline between them.
  foreach(_ 1 2)
    string(REPLACE "\n.\n" "\n\n" body "${body}")
  endforeach()
  string(SUBSTRING "${body}" 1 -1 body)
  set(${var} "${body}" PARENT_SCOPE)
endfunction()

# qx_windows_licence(<name> <text>): licences/<name>.txt in CR LF.
set(_licences ${CMAKE_BINARY_DIR}/licences)
function(qx_windows_licence name text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${_licences}/${name}.txt "${text}")
  install(FILES ${_licences}/${name}.txt DESTINATION licences)
endfunction()

set(_ours ${CMAKE_SOURCE_DIR}/packaging/copyright)
qx_licence_body(${_ours} MIT _mit)
qx_windows_licence(Quendrix "Quendrix ${PROJECT_VERSION}\nCopyright 2026 The Quendrix developers\n\n${_mit}")
qx_licence_body(${_ours} bitstream-vera _vera)
string(CONCAT _fonts
  "The glyphs of the game's text come from DejaVu Sans and DejaVu Sans Bold, rendered\n"
  "at build time and carried as bitmaps inside quendrix.exe.\n"
  "Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.\n"
  "Bitstream Vera is a trademark of Bitstream, Inc.\n"
  "DejaVu changes are in public domain.\n\n${_vera}")
qx_windows_licence(DejaVu-fonts "${_fonts}")
foreach(lib SDL2 zlib)
  file(READ ${QX_MINGW_PREFIX}/licences/${lib}.txt _text)
  qx_windows_licence(${lib} "${_text}")
endforeach()
# Of the MinGW-w64 runtime, the parts linked into a program: the start-up code and the
# threads library, with their notices as Debian's package records them.
set(_mingw /usr/share/doc/mingw-w64-common/copyright)
if(EXISTS ${_mingw})
  qx_licence_body(${_mingw} ZPL-2.1 _zpl)
  qx_licence_body(${_mingw} expat _expat)
  qx_licence_body(${_mingw} BSD-3-clause-Lockless _lockless)
  string(CONCAT _runtime
    "The MinGW-w64 runtime linked into quendrix.exe.\n\n"
    "Start-up code: Copyright 2009-2016 the mingw-w64 project\n\n${_zpl}\n"
    "winpthreads: Copyright 2011-2016 mingw-w64 project\n\n${_expat}\n"
    "winpthreads' pthread.h: Copyright 2010 Lockless Inc.\n\n${_lockless}")
  qx_windows_licence(mingw-w64 "${_runtime}")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Quendrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quendrix developers")
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
