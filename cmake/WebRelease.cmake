# The page's program: quorix.js and quorix.wasm, with the game's files/ packed
# into quorix.data, and the site's zip (target quorix_web_zip, cmake/WebZip.cmake):
#   quorix-<version>-web/   index.html, favicon.svg (tools/icongen), quorix.js, quorix.wasm,
#                           quorix.data, LICENSE
set(QUORIX_LIBPNG_SOURCE_VERSION "" CACHE STRING "Version of Debian's libpng1.6 source package")
set(QUORIX_ZLIB_SOURCE_VERSION "" CACHE STRING "Version of Debian's zlib source package")

set(quorix_web_dir ${PROJECT_SOURCE_DIR}/dist/web)
target_link_options(quorix PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
  --pre-js ${quorix_web_dir}/quorix-pre.js --post-js ${quorix_web_dir}/quorix-post.js
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/files@/files --exclude-file hiscore.txt --exclude-file *.log")
set_property(TARGET quorix APPEND PROPERTY LINK_DEPENDS ${quorix_web_dir}/quorix-pre.js ${quorix_web_dir}/quorix-post.js)
set_target_properties(quorix PROPERTIES SUFFIX ".js")

set(quorix_zip_name quorix-${PROJECT_VERSION}-web)
add_custom_target(quorix_web_zip
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DOUTPUT_DIR=${PROJECT_BINARY_DIR}
    -DNAME=${quorix_zip_name}
    -DVERSION=${PROJECT_VERSION}
    -DPROGRAM_DIR=${PROJECT_BINARY_DIR}
    -DLICENSE_DIR=${QUORIX_WEB_PREFIX}/share/quorix-licenses
    -DLIBPNG_SOURCE_VERSION=${QUORIX_LIBPNG_SOURCE_VERSION}
    -DZLIB_SOURCE_VERSION=${QUORIX_ZLIB_SOURCE_VERSION}
    -DPATH_FILE=${PROJECT_BINARY_DIR}/zip-path.txt
    -P ${PROJECT_SOURCE_DIR}/cmake/WebZip.cmake
  DEPENDS quorix quorix_icons
  COMMENT "Making ${quorix_zip_name}.zip"
  VERBATIM)
