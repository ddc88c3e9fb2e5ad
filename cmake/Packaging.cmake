# Installing Tabulon as a desktop program, and its Debian package. The program and everything it
# looks for beside itself (Samples, the pointers, an optional skin in x/o.cjs) go into one folder,
# lib/tabulon; bin/tabulon links to the program there, which finds its folder through the link.
include(GNUInstallDirs)

set(TABULON_PROGRAM_DIR lib/tabulon)
install(TARGETS tabulon RUNTIME DESTINATION ${TABULON_PROGRAM_DIR})
install(DIRECTORY samples/ DESTINATION ${TABULON_PROGRAM_DIR}/Samples)
install(FILES resources/pointers/HAND-M.CUR resources/pointers/drag.ico
        DESTINATION ${TABULON_PROGRAM_DIR})
install(CODE [[
  set(link "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/tabulon")
  message(STATUS "Installing: ${link}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(CREATE_LINK ../lib/tabulon/tabulon "${link}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
]])

install(FILES resources/tabulon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/example.tabulon.Tabulon.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/tabulon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS TABULON_ICON_SIZES)
  install(FILES resources/icons/tabulon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tabulon.png)
endforeach()

# Debian wants the changelog and the manual page compressed to the maximum, without a time stamp.
configure_file(resources/debian/changelog.in changelog @ONLY)
configure_file(resources/tabulon.1 tabulon.1 COPYONLY)
foreach(document changelog tabulon.1)
  add_custom_command(OUTPUT ${document}.gz
    COMMAND gzip -9 -n -c ${document} > ${document}.gz
    DEPENDS ${PROJECT_BINARY_DIR}/${document}
    VERBATIM)
endforeach()
add_custom_target(tabulon_documents ALL DEPENDS changelog.gz tabulon.1.gz)
install(FILES resources/debian/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tabulon)
install(FILES ${PROJECT_BINARY_DIR}/tabulon.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabulon)
set(CPACK_PACKAGE_VENDOR Vantolske)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "transpose comma-separated text files in batches")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tabulon collects comma-separated text files in a list and turns the rows"
  "of each file into columns, writing the results under the same names into"
  "a folder of the user's choice. The output fields are joined with a comma,"
  "a comma and a blank, or any characters typed in.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The maintainer is who the error report asks users to write to.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tabulon support <${TABULON_SUPPORT_ADDRESS}>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TABULON_WEB_ADDRESS)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TABULON_WEB_ADDRESS}")
endif()
include(CPack)
