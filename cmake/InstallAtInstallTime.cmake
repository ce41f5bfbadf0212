# Runs during installation (included by the install script, never at configure
# time): writes the launcher and the desktop entry for the prefix in force now
# and copies the data folder as it is now. DESTDIR is honoured by file(INSTALL).

function(quorix_full_path out relative)
  if(IS_ABSOLUTE "${relative}")
    set(${out} "${relative}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
  endif()
endfunction()

quorix_full_path(QUORIX_GAMES_FULL "${QUORIX_INSTALL_GAMESDIR}")
quorix_full_path(QUORIX_PROGRAM_FULL "${QUORIX_INSTALL_PROGRAMDIR}")
quorix_full_path(QUORIX_DATA_FULL "${QUORIX_INSTALL_DATADIR}")
quorix_full_path(QUORIX_APP_FULL "${QUORIX_INSTALL_APPDIR}")
set(QUORIX_BINARY "${QUORIX_PROGRAM_FULL}/quorix")
set(QUORIX_DATA "${QUORIX_DATA_FULL}/files")
set(QUORIX_LAUNCHER "${QUORIX_GAMES_FULL}/quorix")

# The paths land in single-quoted shell words and in a desktop entry's Exec key;
# refuse characters that would need escaping in either rather than escape badly.
foreach(path IN ITEMS "${QUORIX_BINARY}" "${QUORIX_DATA}" "${QUORIX_LAUNCHER}")
  if(path MATCHES "['\"`$\\\\%\n\r\t]")
    message(FATAL_ERROR "QUORIX cannot be installed under a path with quotes, \$, \\, % or control characters: ${path}")
  endif()
endforeach()
if(QUORIX_LAUNCHER MATCHES " ")
  set(QUORIX_LAUNCHER_EXEC "\"${QUORIX_LAUNCHER}\"")
else()
  set(QUORIX_LAUNCHER_EXEC "${QUORIX_LAUNCHER}")
endif()

# A private staging folder per run, so parallel installs from one build tree
# (a package build beside a test install) never share a half-written file.
string(RANDOM LENGTH 16 quorix_stage_tag)
set(quorix_stage "${QUORIX_STAGE_DIR}/${quorix_stage_tag}")
configure_file("${QUORIX_SOURCE_DIR}/dist/quorix.in" "${quorix_stage}/quorix" @ONLY)
configure_file("${QUORIX_SOURCE_DIR}/dist/quorix.desktop.in" "${quorix_stage}/${QUORIX_APP_ID}.desktop" @ONLY)
file(INSTALL DESTINATION "${QUORIX_GAMES_FULL}" TYPE PROGRAM FILES "${quorix_stage}/quorix")
file(INSTALL DESTINATION "${QUORIX_APP_FULL}" TYPE FILE FILES "${quorix_stage}/${QUORIX_APP_ID}.desktop")
file(REMOVE_RECURSE "${quorix_stage}")

if(IS_DIRECTORY "${QUORIX_SOURCE_DIR}/files")
  file(INSTALL DESTINATION "${QUORIX_DATA_FULL}" TYPE DIRECTORY FILES "${QUORIX_SOURCE_DIR}/files"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE
    REGEX "/\\.[^/]*$" EXCLUDE
    REGEX "~$" EXCLUDE
    REGEX "\\.swp$" EXCLUDE)
else()
  message(WARNING "No data folder ${QUORIX_SOURCE_DIR}/files: the game is installed without its data")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${QUORIX_DATA}")
endif()
