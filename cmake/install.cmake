# Installing Zorva (GNU directories) and packaging it for Debian (cpack -G DEB). The program needs
# nothing at run time from the source tree: its face, icons, menus and help text are compiled in.
# What is installed beside it serves the desktop: menu entry, icons, AppStream metadata, manual page,
# and the licence of the face.
include(GNUInstallDirs)

# The desktop id is the project's web domain reversed. Set both where the project is published; the
# metadata's screenshot is the README's picture, served from there.
set(ZORVA_APP_ID "example.zorva.Zorva" CACHE STRING "Desktop-entry and AppStream id")
set(ZORVA_HOMEPAGE "https://zorva.example" CACHE STRING "The project's home page")
set(ZORVA_SCREENSHOT_URL "${ZORVA_HOMEPAGE}/screenshot.png" CACHE STRING "Address of docs/screenshot.png")
set(ZORVA_CONTACT "Zorva developers <dev@zorva.local>" CACHE STRING "Package maintainer")

set(ZORVA_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/zorva)
set(ZORVA_ICON_SIZES 16 32 48 64 128 256)

install(TARGETS zorva RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES desktop/zorva.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${ZORVA_APP_ID}.desktop)
foreach(size IN LISTS ZORVA_ICON_SIZES)
  install(FILES desktop/icons/zorva-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME zorva.png)
endforeach()
install(FILES desktop/icons/zorva.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(desktop/zorva.metainfo.xml.in ${ZORVA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ZORVA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(docs/zorva.1.in zorva.1 @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zorva.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES src/res/fonts/OFL.txt DESTINATION ${ZORVA_DOC_DIR})
install(FILES src/res/fonts/README.md DESTINATION ${ZORVA_DOC_DIR} RENAME FONT.md)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorva)
set(CPACK_PACKAGE_VENDOR "Zorva developers")
set(CPACK_PACKAGE_CONTACT "${ZORVA_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "read-only multi-document source browser")
# One line of the package's long description per line here.
set(CPACK_PACKAGE_DESCRIPTION [=[
Zorva opens source files into up to 16 windows inside one main window and
shows them one line a row, with comments, keywords and the branch
instructions of assemblers in their own colours, for C, Pascal, Fortran, a
block-structured systems language and two assemblers. It never changes a
byte of what it shows.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZORVA_HOMEPAGE}")
# The libraries come from the binary; Qt's platform plugins are loaded at run time, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# No maintainer scripts: the desktop database, icon cache and manual-page index are refreshed by the
# triggers of the packages that own them.
include(CPack)
