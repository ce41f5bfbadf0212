file(GLOB support_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
quorix_add_gtest(test_support SOURCES ${support_test_sources})
# The contraction canary: both sources built for a processor with fused
# multiply-add; only the second may contract (its flag comes after the project's).
if(NOT EMSCRIPTEN AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ContractionCanary.cpp PROPERTIES COMPILE_OPTIONS "-mfma")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ContractionCanaryFused.cpp
    PROPERTIES COMPILE_OPTIONS "-mfma;-ffp-contract=fast")
endif()

# The sampled proof of the exact maths against MPFR (exactcheck, a Linux tool):
# 2^22 floats each of sin and cos, their hard cases, the game's atan2 grid and
# pow's mouse range with a million pairs each. The full passes: docs/MATHS.md.
if(TARGET exactcheck)
  set(exactcheck_runs
    "sin\;sin\;1021"
    "cos\;cos\;1021"
    "hard\;hard\;${PROJECT_SOURCE_DIR}/tools/exactmath/hard_cases.txt"
    "atan2\;atan2\;1000000\;29"
    "pow\;--game-bound\;32768\;pow\;300000\;29"
    "edges\;constants")
  foreach(run IN LISTS exactcheck_runs)
    list(GET run 0 name)
    list(REMOVE_AT run 0)
    add_test(NAME exactmath_${name} COMMAND exactcheck --threads 2 ${run})
    set_tests_properties(exactmath_${name} PROPERTIES TIMEOUT 120 LABELS maths)
  endforeach()
  # The constants in support/CExactMath.cpp are what tools/exactmath/make_constants.py computes.
  add_test(NAME exactmath_constants COMMAND ${CMAKE_CURRENT_LIST_DIR}/exactmath_constants.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(exactmath_constants PROPERTIES TIMEOUT 60 LABELS maths)
endif()
