# The Windows build's third-party libraries, as scripts/windows.sh installs
# them into QUORIX_WINDOWS_PREFIX (set by cmake/mingw-w64-x86_64.cmake):
#   SDL 1.2 as SDL.dll (its import library), shipped beside quorix.exe;
#   libpng and zlib as static libraries, linked into the programs.
# The C and C++ runtimes (libgcc, libstdc++, winpthreads) are linked in
# statically, so quorix.exe needs no DLL but SDL.dll and Windows' own.
if(NOT QUORIX_WINDOWS_PREFIX)
  message(FATAL_ERROR "The Windows build needs -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake")
endif()
add_link_options(-static)
# Windows names files in UTF-16; the game's own texts and names stay UTF-8.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

find_path(QUORIX_SDL_INCLUDE_DIR SDL.h PATH_SUFFIXES include/SDL REQUIRED)
find_file(QUORIX_SDL_IMPORT_LIBRARY libSDL.dll.a PATH_SUFFIXES lib REQUIRED)
find_library(QUORIX_SDLMAIN_LIBRARY NAMES SDLmain PATH_SUFFIXES lib REQUIRED)
find_file(QUORIX_SDL_DLL SDL.dll PATH_SUFFIXES bin REQUIRED)
# SDL::SDL: the library alone, for the layers and the tests (which bring their
# own main). SDL's WinMain entry (SDLmain) joins the game program only.
add_library(SDL::SDL INTERFACE IMPORTED)
set_target_properties(SDL::SDL PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${QUORIX_SDL_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "${QUORIX_SDL_IMPORT_LIBRARY}")
add_library(quorix_sdl_main INTERFACE)
# SDLmain calls into SDL: the import library is named again after it.
target_link_libraries(quorix_sdl_main INTERFACE mingw32 ${QUORIX_SDLMAIN_LIBRARY} ${QUORIX_SDL_IMPORT_LIBRARY})

find_package(OpenGL REQUIRED)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_library(PNG_LIBRARY NAMES libpng16.a png16 NAMES_PER_DIR REQUIRED)
find_package(PNG REQUIRED)

