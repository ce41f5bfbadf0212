# The web build's third-party libraries: SDL 1.2 and OpenGL are emscripten's
# own (JavaScript over the browser's canvas, WebGL and Web Audio); libpng and
# zlib are the static libraries scripts/web.sh built into QUORIX_WEB_PREFIX.
set(QUORIX_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed libpng and zlib for the web")
if(NOT QUORIX_WEB_PREFIX)
  message(FATAL_ERROR "The web build needs -DQUORIX_WEB_PREFIX=...: build it with scripts/web.sh")
endif()

add_library(SDL::SDL INTERFACE IMPORTED)
# SDL 1.2 asked for by name: newer emscripten (Debian 13's) links no SDL unless told,
# and its headers refuse to compile without it.
set_target_properties(SDL::SDL PROPERTIES
  INTERFACE_COMPILE_OPTIONS "-sUSE_SDL=1"
  INTERFACE_LINK_OPTIONS "-sUSE_SDL=1")
# GL 1.x immediate mode through WebGL; the safe mode keeps every state change exact.
add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES
  INTERFACE_LINK_OPTIONS "-sLEGACY_GL_EMULATION=1;-sGL_UNSAFE_OPTS=0")
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${QUORIX_WEB_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${QUORIX_WEB_PREFIX}/lib/libz.a")
add_library(PNG::PNG INTERFACE IMPORTED)
set_target_properties(PNG::PNG PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${QUORIX_WEB_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${QUORIX_WEB_PREFIX}/lib/libpng16.a;ZLIB::ZLIB")
