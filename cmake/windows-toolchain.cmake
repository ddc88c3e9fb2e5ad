# Cross-compiles for 64-bit Windows with mingw-w64 (the -posix threads variant, which std::thread
# needs) against the Qt that scripts/windows/build-qt builds into a cache folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The cache folder is named by the host Qt's version, whose tools the cross Qt uses, and by a
# hash of the options it was configured with, so that changing either builds a new one.
if(NOT TABULON_WINDOWS_PREFIX)
  if(DEFINED ENV{TABULON_WINDOWS_PREFIX})
    set(TABULON_WINDOWS_PREFIX "$ENV{TABULON_WINDOWS_PREFIX}")
  else()
    file(STRINGS /usr/lib/x86_64-linux-gnu/cmake/Qt6/Qt6ConfigVersionImpl.cmake _qt_version_line
         REGEX "^set\\(PACKAGE_VERSION \"" LIMIT_COUNT 1)
    string(REGEX REPLACE ".*\"(.*)\".*" "\\1" _qt_version "${_qt_version_line}")
    file(SHA256 "${CMAKE_CURRENT_LIST_DIR}/windows-qt-options.txt" _options_hash)
    string(SUBSTRING "${_options_hash}" 0 10 _options_hash)
    set(TABULON_WINDOWS_PREFIX
        "$ENV{HOME}/.cache/tabulon/qt-${_qt_version}-mingw64-${_options_hash}")
  endif()
endif()
set(TABULON_WINDOWS_PREFIX "${TABULON_WINDOWS_PREFIX}" CACHE PATH
    "Where scripts/windows/build-qt installed Qt and GoogleTest for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TABULON_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${TABULON_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's build tools (moc, uic, rcc) come from the host's Qt of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
