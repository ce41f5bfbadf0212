# The Windows release: quorix.exe as a windowed program (no console window on
# a double-click; SDL's WinMain entry calls the game's main), and the zip a
# player unpacks (target quorix_windows_zip):
#   quorix-<version>-windows-x64/
#     quorix.exe  SDL.dll  files/  README.txt  LICENSE
set_target_properties(quorix PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(quorix PRIVATE quorix_sdl_main)

set(QUORIX_SDL_SOURCE_VERSION "" CACHE STRING "Version of Debian's libsdl1.2 source package SDL.dll is built from")
set(QUORIX_LIBPNG_SOURCE_VERSION "" CACHE STRING "Version of Debian's libpng1.6 source package")
set(QUORIX_ZLIB_SOURCE_VERSION "" CACHE STRING "Version of Debian's zlib source package")

set(quorix_zip_name quorix-${PROJECT_VERSION}-windows-x64)
add_custom_target(quorix_windows_zip
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DOUTPUT_DIR=${PROJECT_BINARY_DIR}/release
    -DNAME=${quorix_zip_name}
    -DVERSION=${PROJECT_VERSION}
    -DPROGRAM=$<TARGET_FILE:quorix>
    -DSTRIP=${CMAKE_STRIP}
    -DSDL_DLL=${QUORIX_SDL_DLL}
    -DLICENSE_DIR=${QUORIX_WINDOWS_PREFIX}/share/quorix-licenses
    -DSDL_SOURCE_VERSION=${QUORIX_SDL_SOURCE_VERSION}
    -DLIBPNG_SOURCE_VERSION=${QUORIX_LIBPNG_SOURCE_VERSION}
    -DZLIB_SOURCE_VERSION=${QUORIX_ZLIB_SOURCE_VERSION}
    -DPATH_FILE=${PROJECT_BINARY_DIR}/zip-path.txt
    -P ${PROJECT_SOURCE_DIR}/cmake/WindowsZip.cmake
  DEPENDS quorix
  COMMENT "Making ${quorix_zip_name}.zip"
  VERBATIM)
