# Installation laid out as the distribution's games are:
#   <prefix>/games/quorix                    launcher (sh), the command players run
#   <prefix>/lib/games/quorix/quorix         the program itself, unchanged
#   <prefix>/share/games/quorix/files/       the game's data
#   man page (section 6), desktop entry, hicolor icons, AppStream metainfo.
# The program still finds its data by relative paths from its working directory:
# the launcher gives each player a working directory of their own with files/
# linked to the installed data, so the high score stays writable and nothing is
# ever written under the prefix.
include(GNUInstallDirs)

set(QUORIX_INSTALL_GAMESDIR "games" CACHE PATH "Launcher directory (relative to the prefix)")
set(QUORIX_INSTALL_PROGRAMDIR "lib/games/quorix" CACHE PATH "Program directory (relative to the prefix)")
set(QUORIX_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/games/quorix" CACHE PATH
  "Directory that receives the data folder files/ (relative to the prefix)")
set(QUORIX_APP_ID "org.quorix.quorix" CACHE STRING "Desktop and AppStream identifier")
set(QUORIX_HOMEPAGE "https://quorix.example.org/" CACHE STRING "Project home page (AppStream, package)")
set(QUORIX_SCREENSHOT_URL "${QUORIX_HOMEPAGE}screenshots" CACHE STRING
  "Web folder that serves docs/screenshot-title.png and docs/screenshot-play.png")

install(TARGETS quorix RUNTIME DESTINATION ${QUORIX_INSTALL_PROGRAMDIR})

# Man page, compressed as the distribution's policy asks.
set(quorix_man_source ${PROJECT_SOURCE_DIR}/dist/quorix.6)
find_program(QUORIX_GZIP gzip)
if(QUORIX_GZIP)
  set(quorix_man_page ${PROJECT_BINARY_DIR}/man/quorix.6.gz)
  add_custom_command(
    OUTPUT ${quorix_man_page}
    COMMAND ${CMAKE_COMMAND} -E copy ${quorix_man_source} ${PROJECT_BINARY_DIR}/man/quorix.6
    COMMAND ${QUORIX_GZIP} -9nf ${PROJECT_BINARY_DIR}/man/quorix.6
    DEPENDS ${quorix_man_source}
    COMMENT "Compressing the man page"
    VERBATIM)
  add_custom_target(quorix_man ALL DEPENDS ${quorix_man_page})
else()
  set(quorix_man_page ${quorix_man_source})
endif()
install(FILES ${quorix_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Icons, drawn at build time by tools/icongen.
get_property(quorix_icon_dir GLOBAL PROPERTY QUORIX_ICON_DIR)
get_property(quorix_icon_sizes GLOBAL PROPERTY QUORIX_ICON_SIZES)
if(TARGET quorix_icons)
  foreach(size IN LISTS quorix_icon_sizes)
    install(FILES ${quorix_icon_dir}/icon-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
      RENAME ${QUORIX_APP_ID}.png)
  endforeach()
  install(FILES ${quorix_icon_dir}/icon.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
    RENAME ${QUORIX_APP_ID}.svg)
endif()

# AppStream metainfo: nothing in it depends on the prefix.
configure_file(${PROJECT_SOURCE_DIR}/dist/quorix.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/dist/${QUORIX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dist/${QUORIX_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The launcher and the desktop entry name absolute paths, so they are written
# at install time for the prefix in force then (cmake --install --prefix
# changes it after configuration). The data folder is copied at install time
# as well, so data added after configuration ships too.
install(CODE "
set(QUORIX_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
set(QUORIX_STAGE_DIR \"${PROJECT_BINARY_DIR}/install-stage\")
set(QUORIX_INSTALL_GAMESDIR \"${QUORIX_INSTALL_GAMESDIR}\")
set(QUORIX_INSTALL_PROGRAMDIR \"${QUORIX_INSTALL_PROGRAMDIR}\")
set(QUORIX_INSTALL_DATADIR \"${QUORIX_INSTALL_DATADIR}\")
set(QUORIX_INSTALL_APPDIR \"${CMAKE_INSTALL_DATAROOTDIR}/applications\")
set(QUORIX_APP_ID \"${QUORIX_APP_ID}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallAtInstallTime.cmake)

# The score table server (Debian's quorix-server package), an install
# component of its own that the game's installation leaves out
# (cmake --install BUILD --component server): the server and its verifier side
# by side in a folder of their own (the server starts the verifier found beside
# itself), the command linked into bin/, its man page.
if(TARGET quorix-server)
  set(QUORIX_INSTALL_SERVERDIR "lib/quorix-server" CACHE PATH "Server program directory (relative to the prefix)")
  target_compile_definitions(quorix-server PRIVATE
    QUORIX_SERVER_DATA="${CMAKE_INSTALL_PREFIX}/${QUORIX_INSTALL_DATADIR}")
  install(TARGETS quorix-server quorix-verify RUNTIME DESTINATION ${QUORIX_INSTALL_SERVERDIR}
    COMPONENT server EXCLUDE_FROM_ALL)
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ../${QUORIX_INSTALL_SERVERDIR}/quorix-server
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorix-server\" SYMBOLIC)"
    COMPONENT server EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/quorix-server.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8
    COMPONENT server EXCLUDE_FROM_ALL)
endif()
