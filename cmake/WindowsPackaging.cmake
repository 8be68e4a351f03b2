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
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/quendrix.rc.in
  ${CMAKE_BINARY_DIR}/quendrix.rc @ONLY)
# The icon is made in this folder, the executable's target lives in app/: a target of its
# own carries the order across.
add_custom_target(qx_windows_icon DEPENDS ${QX_ICO})
add_dependencies(quendrix qx_windows_icon)
set_source_files_properties(${CMAKE_BINARY_DIR}/quendrix.rc PROPERTIES OBJECT_DEPENDS ${QX_ICO})
target_sources(quendrix PRIVATE ${CMAKE_BINARY_DIR}/quendrix.rc)

# The zip: quendrix.exe at the top, the licences beside it. QX_MINGW_PREFIX holds the
# libraries' licence texts (scripts/mingw_libs.sh puts them there); the C++ runtime's
# threads library comes from Debian's MinGW-w64 package.
install(TARGETS quendrix RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME COPYRIGHT.txt)
foreach(lib SDL2 zlib)
  install(FILES ${QX_MINGW_PREFIX}/licences/${lib}.txt DESTINATION licences)
endforeach()
if(EXISTS /usr/share/doc/mingw-w64-common/copyright)
  install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licences
    RENAME mingw-w64.txt)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Quendrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quendrix developers")
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
