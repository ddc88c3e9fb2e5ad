# Installing Tabulon as a desktop program, and its Debian package. The program and everything it
# looks for beside itself (Samples, the pointers, an optional skin in x/o.cjs) go into one folder,
# lib/tabulon; bin/tabulon links to the program there, which finds its folder through the link.
include(GNUInstallDirs)

set(TABULON_PROGRAM_DIR lib/tabulon)
set(TABULON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tabulon)
install(TARGETS tabulon RUNTIME DESTINATION ${TABULON_PROGRAM_DIR})
# A stripped program also leaves out the compilers' notes, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND [[${CMAKE_STRIP}]] --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TABULON_PROGRAM_DIR}/tabulon\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
")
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
configure_file(resources/tabulon.metainfo.xml.in ${TABULON_COMPONENT_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${TABULON_COMPONENT_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/tabulon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS TABULON_ICON_SIZES)
  install(FILES resources/icons/tabulon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tabulon.png)
endforeach()

# Debian wants the manual page and the changelog compressed to the maximum, without a time stamp.
configure_file(resources/tabulon.1 tabulon.1 COPYONLY)
add_custom_command(OUTPUT tabulon.1.gz
  COMMAND gzip -9 -n -c tabulon.1 > tabulon.1.gz
  DEPENDS ${PROJECT_BINARY_DIR}/tabulon.1
  VERBATIM)
add_custom_target(tabulon_documents ALL DEPENDS tabulon.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/tabulon.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
configure_file(resources/debian/copyright.in copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${TABULON_DOC_DIR})
# The changelog's entry is dated when the package is made (SOURCE_DATE_EPOCH, when set, for a
# reproducible build).
install(CODE "
  set(PROJECT_VERSION ${PROJECT_VERSION})
  set(TABULON_SUPPORT_ADDRESS [[${TABULON_SUPPORT_ADDRESS}]])
  string(TIMESTAMP TABULON_RELEASE_DATE \"%a, %d %b %Y %H:%M:%S +0000\" UTC)
  set(changelog \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TABULON_DOC_DIR}/changelog\")
  message(STATUS \"Installing: \${changelog}.gz\")
  configure_file([[${PROJECT_SOURCE_DIR}/resources/debian/changelog.in]] \${changelog} @ONLY)
  execute_process(COMMAND gzip -9 -n -f \${changelog} COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \${changelog}.gz)
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabulon)
set(CPACK_PACKAGE_VENDOR ${TABULON_VENDOR})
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
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianInstalledSize.cmake)
include(CPack)
