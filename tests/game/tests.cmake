# The game: logic without a screen, whole frames in a real GL context, the
# long demonstration soak, and the real binary driven like a player.
set(game_test_dir ${CMAKE_CURRENT_LIST_DIR})

# Runs that open a GL window in the ASan build: LeakSanitizer sees libX11's
# and the GL driver's own blocks. The driver stays mapped (preloaded) so its
# blocks are symbolized and reachable; libX11's are suppressed by name.
set(game_gl_env "")
set(game_e2e_env "")
if(QUORIX_SANITIZE STREQUAL "address")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE game_libasan OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_file(game_swrast swrast_dri.so PATHS /usr/lib/x86_64-linux-gnu/dri /usr/lib/dri NO_DEFAULT_PATH)
  set(game_preload ${game_libasan})
  if(game_swrast)
    set(game_preload "${game_libasan}:${game_swrast}")
  endif()
  set(game_lsan "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
  set(game_gl_env "LD_PRELOAD=${game_preload}" "${game_lsan}")
  # The player test starts X tools too: only the game itself gets the preloads.
  set(game_e2e_env "QUORIX_GAME_PRELOAD=${game_preload}" "${game_lsan}")
endif()

quorix_add_gtest(test_game_logic SOURCES ${game_test_dir}/TestGameLogic.cpp)

add_executable(test_game_frame ${game_test_dir}/TestGameFrame.cpp)
target_link_libraries(test_game_frame PRIVATE quorix_core GTest::gtest GTest::gtest_main)
target_compile_definitions(test_game_frame PRIVATE QUORIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(test_game_frame
  PROPERTIES LABELS gl TIMEOUT 300 ENVIRONMENT "${game_gl_env}"
  DISCOVERY_TIMEOUT 60)

add_executable(test_game_soak ${game_test_dir}/TestGameSoak.cpp)
target_link_libraries(test_game_soak PRIVATE quorix_core GTest::gtest GTest::gtest_main)
target_compile_definitions(test_game_soak PRIVATE QUORIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(test_game_soak
  PROPERTIES LABELS soak TIMEOUT 900 ENVIRONMENT "${game_gl_env}"
  DISCOVERY_TIMEOUT 60)

# The real binary, driven through X input in a private Xvfb (started by the test).
add_executable(test_game_e2e ${game_test_dir}/TestPlayerE2E.cpp)
target_link_libraries(test_game_e2e PRIVATE quorix_core GTest::gtest GTest::gtest_main)
target_compile_definitions(test_game_e2e PRIVATE
  QUORIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUORIX_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(test_game_e2e quorix)
gtest_discover_tests(test_game_e2e
  PROPERTIES LABELS e2e TIMEOUT 600 ENVIRONMENT "${game_e2e_env}"
  DISCOVERY_TIMEOUT 60)
