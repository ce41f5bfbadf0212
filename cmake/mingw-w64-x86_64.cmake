# Cross-building QUORIX for 64-bit Windows with Debian's mingw-w64 compilers
# (the posix thread model, so std::thread and std::mutex work).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The Windows builds of SDL 1.2, libpng, zlib and googletest come from
# scripts/windows.sh, which installs them into one prefix: QUORIX_WINDOWS_PREFIX
# (environment), by default ${XDG_CACHE_HOME:-~/.cache}/quorix-windows/x86_64-w64-mingw32.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUORIX_WINDOWS_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${QUORIX_WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORIX_WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORIX_WINDOWS_TRIPLE}-windres)

if(DEFINED ENV{QUORIX_WINDOWS_PREFIX})
  set(QUORIX_WINDOWS_PREFIX "$ENV{QUORIX_WINDOWS_PREFIX}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(QUORIX_WINDOWS_PREFIX "$ENV{XDG_CACHE_HOME}/quorix-windows/${QUORIX_WINDOWS_TRIPLE}")
else()
  set(QUORIX_WINDOWS_PREFIX "$ENV{HOME}/.cache/quorix-windows/${QUORIX_WINDOWS_TRIPLE}")
endif()

# Libraries and headers only from the compiler's own tree and the prefix,
# never from the build machine; programs (cmake, wine, zip) from the machine.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORIX_WINDOWS_TRIPLE} ${QUORIX_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${QUORIX_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under Wine. Debian 12 ships wine64 without the 32-bit parts, where
# the `wine` wrapper fails: the 64-bit loader is called directly.
find_program(QUORIX_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT QUORIX_WINE)
  find_program(QUORIX_WINE NAMES wine64 wine)
endif()
if(QUORIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORIX_WINE})
endif()
