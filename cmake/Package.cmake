# Binary package for the distribution: cpack -G DEB (run in the build tree).
# The dependencies are worked out by dpkg-shlibdeps from the libraries the
# program links, so they name the distribution's own runtime packages.
set(CPACK_PACKAGE_NAME "quorix")
set(CPACK_PACKAGE_VENDOR "The QUORIX team")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vector arcade shooter for one or two players")
set(CPACK_PACKAGE_DESCRIPTION
  "QUORIX is an arcade game drawn entirely with coloured vector lines.
Waves of enemies fly in to carry off the bait in the middle of the field;
one or two players steer their ships about the field and shoot them down.
The high score is kept for every player.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUORIX_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_GENERATOR "DEB")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "~$" "\\\\.swp$")

set(QUORIX_PACKAGE_MAINTAINER "The QUORIX team <quorix@example.org>" CACHE STRING
  "Maintainer named in the binary package")

# The licence and the changelog, as a distribution ships them with every
# package: the copyright file in the machine-readable format, its licence
# paragraph taken from LICENSE (from "Permission" on, each line indented, empty
# lines as " ."), and the changelog compressed like the man page.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE quorix_license)
string(FIND "${quorix_license}" "Permission" quorix_license_start)
if(quorix_license_start LESS 0)
  message(FATAL_ERROR "LICENSE holds no licence text (no \"Permission\")")
endif()
string(SUBSTRING "${quorix_license}" ${quorix_license_start} -1 quorix_license)
string(STRIP "${quorix_license}" quorix_license)
string(REPLACE "\n\n" "\n.\n" quorix_license "${quorix_license}")
string(REPLACE "\n" "\n " QUORIX_LICENSE_TEXT " ${quorix_license}")
configure_file(${PROJECT_SOURCE_DIR}/dist/copyright.in ${PROJECT_BINARY_DIR}/dist/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/changelog.in ${PROJECT_BINARY_DIR}/dist/changelog @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dist/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(QUORIX_GZIP)
  set(quorix_changelog ${PROJECT_BINARY_DIR}/dist/changelog.gz)
  add_custom_command(
    OUTPUT ${quorix_changelog}
    COMMAND ${QUORIX_GZIP} -9nkf ${PROJECT_BINARY_DIR}/dist/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/dist/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(quorix_changelog ALL DEPENDS ${quorix_changelog})
else()
  set(quorix_changelog ${PROJECT_BINARY_DIR}/dist/changelog)
endif()
install(FILES ${quorix_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the GLX library at run time, so no link records it: without this
# a machine lacking it installs the package and cannot open the game's window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
