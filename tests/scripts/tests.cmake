# Checks over the sources, run once in the plain build (label lint): the layer
# order of cmake/Layers.cmake and the naming rules of docs/NAMING.md, each with
# the cases that show it failing.
if(NOT QUORIX_SANITIZE)
  set(scripts_test_dir ${CMAKE_CURRENT_LIST_DIR})

  add_test(NAME layers COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-layers.sh ${PROJECT_SOURCE_DIR})
  add_test(NAME layers_cases COMMAND ${scripts_test_dir}/check_layers_cases.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(layers layers_cases PROPERTIES TIMEOUT 120 LABELS lint)

  add_test(NAME naming COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-naming.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(naming PROPERTIES TIMEOUT 600 LABELS lint)
  add_test(NAME naming_cases
    COMMAND ${scripts_test_dir}/check_naming_cases.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  set_tests_properties(naming_cases PROPERTIES TIMEOUT 60 LABELS lint)
endif()
