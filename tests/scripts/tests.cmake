# Checks over the sources, run once in the plain build (label lint): the layer
# order of cmake/Layers.cmake and the naming rules of docs/NAMING.md, each with
# the cases that show it failing; shellcheck on every script; the scripts'
# safety (a folder of someone else's files refused, a TERM stopping all).
if(NOT QUORIX_SANITIZE)
  set(scripts_test_dir ${CMAKE_CURRENT_LIST_DIR})

  add_test(NAME layers COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-layers.sh ${PROJECT_SOURCE_DIR})
  add_test(NAME layers_cases COMMAND ${scripts_test_dir}/check_layers_cases.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(layers layers_cases PROPERTIES TIMEOUT 120 LABELS lint)

  add_test(NAME naming COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-naming.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(naming PROPERTIES TIMEOUT 600 LABELS lint)
  add_test(NAME naming_cases
    COMMAND ${scripts_test_dir}/check_naming_cases.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  set_tests_properties(naming_cases PROPERTIES TIMEOUT 300 LABELS lint)

  # Every compile command of this build keeps IEEE double arithmetic (the exact maths);
  # scripts/test.sh checks the other flavours' builds the same way.
  add_test(NAME maths_flags COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-maths-flags.sh ${PROJECT_BINARY_DIR})
  add_test(NAME maths_flags_cases COMMAND ${scripts_test_dir}/check_maths_flags_cases.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(maths_flags maths_flags_cases PROPERTIES TIMEOUT 60 LABELS lint)

  add_test(NAME shellcheck COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-shell.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(shellcheck PROPERTIES TIMEOUT 300 LABELS lint SKIP_RETURN_CODE 77)
  # The game's and the browser's cases in an X server of their own: the
  # replay case presses keys.
  add_test(NAME script_safety
    COMMAND ${CMAKE_COMMAND} -E env QUORIX_FORCE_XVFB=1 ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh
      ${scripts_test_dir}/check_script_safety.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${CMAKE_COMMAND}
      ${QUORIX_APP_ID})
  set_tests_properties(script_safety PROPERTIES TIMEOUT 900 LABELS lint)
endif()
