# What the release zips share (included by cmake/WindowsZip.cmake and
# cmake/WebZip.cmake, which run as cmake -P scripts).

# quorix_release_licence(<out var> <bundled text> <script> <parts...>): the game's
# own licence, the bundled-libraries text, then each library's licence text from
# LICENSE_DIR under a heading; a missing one stops with a hint to run <script>.
function(quorix_release_licence out bundled script)
  set(rule "================================================================================")
  file(READ ${SOURCE_DIR}/LICENSE license)
  string(APPEND license "\n${bundled}")
  foreach(part IN LISTS ARGN)
    if(NOT EXISTS ${LICENSE_DIR}/${part}.txt)
      message(FATAL_ERROR "licence text ${LICENSE_DIR}/${part}.txt is missing: run ${script}")
    endif()
    file(READ ${LICENSE_DIR}/${part}.txt text)
    string(APPEND license "\n${rule}\n${part}\n${rule}\n\n${text}")
  endforeach()
  set(${out} "${license}" PARENT_SCOPE)
endfunction()

# quorix_pack_release(): packs OUTPUT_DIR/NAME into NAME.zip beside it and
# writes the zip's full path to PATH_FILE.
function(quorix_pack_release)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${NAME}.zip --format=zip -- ${NAME}
    WORKING_DIRECTORY ${OUTPUT_DIR} RESULT_VARIABLE packed)
  if(NOT packed EQUAL 0)
    message(FATAL_ERROR "packing ${NAME}.zip failed")
  endif()
  file(WRITE ${PATH_FILE} "${OUTPUT_DIR}/${NAME}.zip\n")
endfunction()
