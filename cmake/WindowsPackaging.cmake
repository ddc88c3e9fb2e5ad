# The Windows program's folder, as the zip and the installer hold it: the program, tabulon.com
# that cmd's prompt starts it through, everything it looks for beside itself (Samples, the
# pointers), as the Linux install's lib/tabulon, and the licence. scripts/windows/package installs
# it, adds the DLLs the program needs and packs it.
install(TARGETS tabulon tabulon_console_launcher RUNTIME DESTINATION .)
install(DIRECTORY samples/ DESTINATION Samples)
install(FILES resources/pointers/HAND-M.CUR resources/pointers/drag.ico DESTINATION .)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
# For the script: the name the zip and the installer carry, and the installer's own script.
file(WRITE ${PROJECT_BINARY_DIR}/package-name "${TABULON_PACKAGE_NAME}\n")
configure_file(resources/windows/installer.nsi.in installer.nsi @ONLY)
