# Desktop integration (menu entry, icon theme, AppStream) and the Debian package.
# Included from the root after the quendrix target and the tools are defined.

set(QX_APP_ID io.github.quendrix.Quendrix)
# The date of the release named by PROJECT_VERSION, for the AppStream release entry.
set(QX_RELEASE_DATE 2026-12-22)

# The icon theme wants 48 at least; 32 is the program's own picture, the larger ones are
# that picture in whole-pixel blocks (48 with blocks of one and two pixels).
set(QX_ICON_SIZES 32 48 64 128 256)
set(_icon_pngs "")
foreach(size ${QX_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${QX_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${QX_ICONPNG} ${size} ${png}
    DEPENDS ${QX_ICONPNG}
    COMMENT "Icon ${size}x${size}"
    VERBATIM)
  list(APPEND _icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(qx_icons ALL DEPENDS ${_icon_pngs})

configure_file(${CMAKE_SOURCE_DIR}/packaging/${QX_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/${QX_APP_ID}.metainfo.xml @ONLY)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QX_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${QX_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Named after the package, not the project, as Debian expects.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quendrix)

# The changelog and the manual page, compressed as Debian ships them: at gzip's best, and
# without the file's name and time inside, so that the same sources give the same bytes.
set(_gzipped "")
foreach(pair "changelog|doc/changelog.gz|${CMAKE_INSTALL_DATADIR}/doc/quendrix"
             "quendrix.6|man/quendrix.6.gz|${CMAKE_INSTALL_MANDIR}/man6")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 output)
  list(GET pair 2 destination)
  get_filename_component(dir ${CMAKE_BINARY_DIR}/${output} DIRECTORY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/${source} > ${CMAKE_BINARY_DIR}/${output}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${source}
    COMMENT "Compressing ${source}")
  list(APPEND _gzipped ${CMAKE_BINARY_DIR}/${output})
  install(FILES ${CMAKE_BINARY_DIR}/${output} DESTINATION ${destination})
endforeach()
add_custom_target(qx_package_docs ALL DEPENDS ${_gzipped})

# cpack -G DEB
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quendrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quendrix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small arcade shooter against a marching invader formation")
# Kept in lines under 80 columns, as the Debian control file wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Slide a cannon along the bottom of the screen and fire one shot at a time\n"
  "at a formation of fifty invaders that marches, steps down at the sides,\n"
  "speeds up as it thins out and drops bombs. A bonus ship crosses the top\n"
  "now and then. The best score is kept from one game to the next.\n"
  "Keyboard play, in a window or full screen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Quendrix developers <quendrix@example.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.invalid/quendrix)
# Depends from the libraries the executable really links (libsdl2, libsdl2-ttf, libc ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
