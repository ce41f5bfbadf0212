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
