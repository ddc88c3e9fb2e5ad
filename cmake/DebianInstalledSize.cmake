# Run by cpack once the Debian package is made. CPack's Installed-Size does not match what the
# package holds, so the package is built again with the size dpkg-gencontrol gives: each file
# and symbolic link rounded up to whole KiB, one KiB for each folder.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/installed-size")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND find "${tree}" -path "${tree}/DEBIAN" -prune -o ( -type f -o -type l ) -printf "%s\\n"
            -o -printf "folder\\n"
    OUTPUT_VARIABLE sizes COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" sizes "${sizes}")
  set(kibibytes 0)
  foreach(size IN LISTS sizes)
    if(size STREQUAL "folder")
      math(EXPR kibibytes "${kibibytes} + 1")
    elseif(NOT size STREQUAL "")
      math(EXPR kibibytes "${kibibytes} + (${size} + 1023) / 1024")
    endif()
  endforeach()
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kibibytes}\n" control
         "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")
  execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${deb}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
