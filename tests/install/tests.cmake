# The icon tool's reader, rasteriser and SVG writer.
quorix_add_gtest(test_icongen
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TestIconShapeReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestIconCanvas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestIconPainter.cpp
  LIBS quorix_icongen_lib)
add_dependencies(test_icongen icongen)

# One version in debian/changelog, CMakeLists.txt and the program's -version.
add_test(NAME package_version
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_version.sh
    ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${CMAKE_COMMAND} ${QUORIX_APP_ID} ${PROJECT_VERSION})
set_tests_properties(package_version PROPERTIES TIMEOUT 60)

# Installation and packaging, checked on real install trees in temporary
# directories. A sanitizer build is never installed or packaged, so these run
# in the plain build only.
if(NOT QUORIX_SANITIZE)
  set(install_test_dir ${CMAKE_CURRENT_LIST_DIR})
  set(install_test_args
    ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${CMAKE_COMMAND} ${QUORIX_APP_ID})

  add_test(NAME install_tree
    COMMAND sh ${install_test_dir}/check_tree.sh ${install_test_args})
  set_tests_properties(install_tree PROPERTIES LABELS "install" TIMEOUT 120)

  add_test(NAME install_launcher
    COMMAND sh ${install_test_dir}/check_launcher.sh ${install_test_args})
  set_tests_properties(install_launcher PROPERTIES LABELS "install" TIMEOUT 120)

  add_test(NAME install_launcher_play
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh
      sh ${install_test_dir}/check_launcher_play.sh ${install_test_args})
  set_tests_properties(install_launcher_play PROPERTIES LABELS "install;gl;e2e" TIMEOUT 180
    RESOURCE_LOCK quorix_window)

  # The package build compiles everything once more: it runs alone.
  add_test(NAME install_deb
    COMMAND sh ${install_test_dir}/check_deb.sh ${install_test_args})
  set_tests_properties(install_deb PROPERTIES LABELS "install" TIMEOUT 1800
    FIXTURES_SETUP quorix_deb RUN_SERIAL TRUE)

  add_test(NAME install_deb_lintian
    COMMAND sh ${install_test_dir}/check_deb_lintian.sh ${install_test_args})
  set_tests_properties(install_deb_lintian PROPERTIES LABELS "install" TIMEOUT 300
    FIXTURES_REQUIRED quorix_deb SKIP_RETURN_CODE 77)

  add_test(NAME install_deb_apt
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh
      sh ${install_test_dir}/check_deb_apt.sh ${install_test_args})
  set_tests_properties(install_deb_apt PROPERTIES LABELS "install;gl;e2e" TIMEOUT 600
    FIXTURES_REQUIRED quorix_deb SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
endif()
