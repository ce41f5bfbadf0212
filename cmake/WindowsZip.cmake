# Stages the Windows release and packs it (cmake -P, called by the target
# quorix_windows_zip in cmake/WindowsRelease.cmake). Writes the zip's full path
# to PATH_FILE.
cmake_minimum_required(VERSION 3.25) # @NAME@ stays literal text in quoted arguments
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseZip.cmake)
foreach(required SOURCE_DIR OUTPUT_DIR NAME VERSION PROGRAM SDL_DLL LICENSE_DIR PATH_FILE)
  if(NOT ${required})
    message(FATAL_ERROR "WindowsZip.cmake needs -D${required}=...")
  endif()
endforeach()
foreach(version SDL_SOURCE_VERSION LIBPNG_SOURCE_VERSION ZLIB_SOURCE_VERSION)
  if(NOT ${version})
    message(FATAL_ERROR "${version} is unknown: build the release with scripts/windows.sh")
  endif()
endforeach()

set(stage ${OUTPUT_DIR}/${NAME})
file(REMOVE_RECURSE ${stage} ${OUTPUT_DIR}/${NAME}.zip)
file(MAKE_DIRECTORY ${stage})

file(COPY ${PROGRAM} ${SDL_DLL} DESTINATION ${stage})
if(STRIP)
  foreach(binary quorix.exe SDL.dll)
    execute_process(COMMAND ${STRIP} ${stage}/${binary} RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR "stripping ${binary} failed")
    endif()
  endforeach()
endif()
# The game's data exactly as in the source tree: a high score or trace file
# left there by a run from the checkout is never shipped.
file(COPY ${SOURCE_DIR}/files DESTINATION ${stage}
  PATTERN hiscore.txt EXCLUDE PATTERN "*.log" EXCLUDE)

# Texts for Windows end their lines with CR LF, so Notepad shows them right.
function(quorix_write_crlf path text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${path} "${text}")
endfunction()

file(READ ${SOURCE_DIR}/dist/windows/README.txt readme)
string(REPLACE "@VERSION@" "${VERSION}" readme "${readme}")
string(REPLACE "@SDL_SOURCE_VERSION@" "${SDL_SOURCE_VERSION}" readme "${readme}")
quorix_write_crlf(${stage}/README.txt "${readme}")

# LICENSE: the game's own licence, then every library inside the release.
file(READ ${SOURCE_DIR}/dist/windows/LICENSE-bundled.txt bundled)
string(REPLACE "@SDL_SOURCE_VERSION@" "${SDL_SOURCE_VERSION}" bundled "${bundled}")
string(REPLACE "@LIBPNG_SOURCE_VERSION@" "${LIBPNG_SOURCE_VERSION}" bundled "${bundled}")
string(REPLACE "@ZLIB_SOURCE_VERSION@" "${ZLIB_SOURCE_VERSION}" bundled "${bundled}")
quorix_release_licence(license "${bundled}" scripts/windows.sh sdl libpng zlib mingw-w64 gcc-runtime)
quorix_write_crlf(${stage}/LICENSE "${license}")

quorix_pack_release()
