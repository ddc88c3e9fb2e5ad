# One place for the language standard, warnings and Qt strictness; every target links it.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(TABULON_WERROR "Treat warnings as errors" ON)
option(TABULON_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TABULON_FUZZ "Build the fuzz target (clang with libFuzzer)" OFF)

add_library(tabulon_options INTERFACE)
target_compile_options(tabulon_options INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wold-style-cast -Wnon-virtual-dtor -Wshadow
  $<$<BOOL:${TABULON_WERROR}>:-Werror>)
target_compile_definitions(tabulon_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS)
# GCC 12 at -O3 reports "literal" + std::string as an overlapping copy (GCC bug 105651); the
# warning is false there and would break optimised builds under -Werror.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tabulon_options INTERFACE -Wno-restrict)
endif()
# Debian's hardening (what dpkg-buildflags gives with hardening=+all): stack protector, format
# checks, full RELRO with immediate binding; Debian's compiler links position-independent
# executables by default. Stack clash protection is added, and fortify is at level 3 so sizes
# known only at run time are checked too. Glibc's checked functions need the optimiser and are
# replaced by the sanitizers, so only optimised builds without sanitizers are fortified; the
# package is built from such a build.
# Windows probes every large stack frame itself (mingw-w64 GCC 12 fails on stack clash protection
# there with an internal error), and read-only relocations are ELF's.
target_compile_options(tabulon_options INTERFACE -fstack-protector-strong
  $<$<NOT:$<BOOL:${WIN32}>>:-fstack-clash-protection> -Wformat -Werror=format-security -Wdate-time)
if(NOT WIN32)
  target_link_options(tabulon_options INTERFACE LINKER:-z,relro LINKER:-z,now)
else()
  # mingw-w64 keeps the stack protector's and fortify's checks in libssp, which the compiler
  # driver links when told.
  target_link_options(tabulon_options INTERFACE -fstack-protector-strong)
endif()
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT TABULON_SANITIZE)
  set(TABULON_FORTIFY ON)
  target_compile_definitions(tabulon_options INTERFACE _FORTIFY_SOURCE=3)
endif()
if(TABULON_SANITIZE)
  target_compile_options(tabulon_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tabulon_options INTERFACE -fsanitize=address,undefined)
endif()
if(TABULON_FUZZ)
  target_compile_options(tabulon_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
