# Stages the site and packs it (cmake -P, called by the target quorix_web_zip in
# cmake/WebRelease.cmake). Writes the zip's full path to PATH_FILE.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseZip.cmake)
foreach(required SOURCE_DIR OUTPUT_DIR NAME VERSION PROGRAM_DIR LICENSE_DIR PATH_FILE LIBPNG_SOURCE_VERSION
                 ZLIB_SOURCE_VERSION)
  if(NOT ${required})
    message(FATAL_ERROR "WebZip.cmake needs -D${required}=...: build the site with scripts/web.sh")
  endif()
endforeach()

set(stage ${OUTPUT_DIR}/${NAME})
file(REMOVE_RECURSE ${stage} ${OUTPUT_DIR}/${NAME}.zip)
file(MAKE_DIRECTORY ${stage})
file(COPY ${SOURCE_DIR}/dist/web/index.html ${SOURCE_DIR}/dist/web/table.js DESTINATION ${stage})
file(COPY ${PROGRAM_DIR}/quorix.js ${PROGRAM_DIR}/quorix.wasm ${PROGRAM_DIR}/quorix.data DESTINATION ${stage})
file(COPY_FILE ${PROGRAM_DIR}/icons/icon.svg ${stage}/favicon.svg)

# LICENSE: the game's own licence, then every library inside the site.
file(READ ${SOURCE_DIR}/dist/web/LICENSE-bundled.txt bundled)
string(REPLACE "@LIBPNG_SOURCE_VERSION@" "${LIBPNG_SOURCE_VERSION}" bundled "${bundled}")
string(REPLACE "@ZLIB_SOURCE_VERSION@" "${ZLIB_SOURCE_VERSION}" bundled "${bundled}")
quorix_release_licence(license "${bundled}" scripts/web.sh libpng zlib emscripten)
file(WRITE ${stage}/LICENSE "${license}")

quorix_pack_release()
