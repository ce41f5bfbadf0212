# The game: logic without a screen, whole frames in a real GL context, the
# long demonstration soak, and the real binary driven like a player.
set(game_test_dir ${CMAKE_CURRENT_LIST_DIR})

# In the ASan build the programs that open a GL window keep the GL driver
# mapped (QUORIX_GL_PRELOAD, set up by tests/CMakeLists.txt) so LeakSanitizer
# can name its blocks; libX11's are suppressed by scripts/lsan.supp, which the
# test command hands over in LSAN_OPTIONS. The player test starts X tools as
# well: only the game binary it starts gets the preload.
# NOTE: one variable each; gtest_discover_tests keeps only the first of a list.
set(game_gl_env "")
set(game_e2e_env "")
if(QUORIX_GL_PRELOAD)
  set(game_gl_env "LD_PRELOAD=${QUORIX_GL_PRELOAD}")
  set(game_e2e_env "QUORIX_GAME_PRELOAD=${QUORIX_GL_PRELOAD}")
endif()

# The full-disk case needs the POSIX file-size limit: Linux only.
set(game_logic_sources ${game_test_dir}/TestGameLogic.cpp ${game_test_dir}/TestPlayerFolderScore.cpp)
# A file held by another program: Windows only (POSIX replaces it anyway).
if(NOT WIN32)
  list(APPEND game_logic_sources ${game_test_dir}/TestHighScoreDiskFull.cpp)
else()
  list(APPEND game_logic_sources ${game_test_dir}/TestHighScoreHeldFile.cpp)
endif()
quorix_add_gtest(test_game_logic SOURCES ${game_logic_sources})
if(WIN32)
  # The holder (tests/windows/HoldFile.cpp), started by name under Wine's Z: drive.
  target_compile_definitions(test_game_logic PRIVATE QUORIX_HOLD_FILE=L"Z:$<TARGET_FILE:quorix_hold_file>")
  add_dependencies(test_game_logic quorix_hold_file)
  return() # the frame, soak, player and pad tests need a window and X tools
endif()

# Replays recorded and verified without a screen (GL calls without a context do nothing).
quorix_add_gtest(test_game_replay SOURCES ${game_test_dir}/TestReplay.cpp LIBS ZLIB::ZLIB)

# The real binary's replays: recorded from X input, proven by -verify without a
# display. Each in an X server of its own: XTEST input goes to whatever window
# is under the pointer, and another test's window would take the keys meant for
# this game. A whole game and its playback take minutes.
foreach(case_and_bound one:300 two:300 closed:300 highscore:1500 refusals:300)
  string(REPLACE ":" ";" pair ${case_and_bound})
  list(GET pair 0 case)
  list(GET pair 1 bound)
  add_test(NAME replay_e2e_${case}
    COMMAND ${CMAKE_COMMAND} -E env QUORIX_FORCE_XVFB=1 ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh
      ${game_test_dir}/replay_e2e.sh $<TARGET_FILE:quorix> ${PROJECT_SOURCE_DIR} ${case} $<TARGET_FILE:send_close>)
  set_tests_properties(replay_e2e_${case} PROPERTIES TIMEOUT ${bound} LABELS e2e
    ENVIRONMENT "${game_e2e_env}" SKIP_RETURN_CODE 77)
endforeach()

add_executable(test_game_frame ${game_test_dir}/TestGameFrame.cpp)
target_link_libraries(test_game_frame PRIVATE quorix_game GTest::gtest GTest::gtest_main)
target_compile_definitions(test_game_frame PRIVATE QUORIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(test_game_frame
  PROPERTIES LABELS gl TIMEOUT 300 ENVIRONMENT "${game_gl_env}"
  DISCOVERY_TIMEOUT 60)

# The soak and the proof that its check catches planted slow leaks count what
# the game holds through operator new (CountedNew.cpp); the counting operators
# are exported so that every shared library calls them too.
foreach(soak_test soak flatness)
  add_executable(test_game_${soak_test} ${game_test_dir}/CountedNew.cpp)
  target_link_libraries(test_game_${soak_test} PRIVATE quorix_game GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
  target_compile_definitions(test_game_${soak_test} PRIVATE QUORIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(test_game_${soak_test} PROPERTIES ENABLE_EXPORTS ON)
endforeach()
target_sources(test_game_soak PRIVATE ${game_test_dir}/TestGameSoak.cpp)
target_sources(test_game_flatness PRIVATE ${game_test_dir}/TestFlatnessCheck.cpp)
gtest_discover_tests(test_game_soak
  PROPERTIES LABELS soak TIMEOUT 900 ENVIRONMENT "${game_gl_env}"
  DISCOVERY_TIMEOUT 60)
gtest_discover_tests(test_game_flatness
  PROPERTIES LABELS gl TIMEOUT 300 ENVIRONMENT "${game_gl_env}"
  DISCOVERY_TIMEOUT 60)

# The real binary, driven through X input in a private Xvfb (started by the test).
add_executable(test_game_e2e ${game_test_dir}/TestPlayerE2E.cpp)
target_link_libraries(test_game_e2e PRIVATE quorix_game GTest::gtest GTest::gtest_main)
target_compile_definitions(test_game_e2e PRIVATE
  QUORIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUORIX_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(test_game_e2e quorix)
gtest_discover_tests(test_game_e2e
  PROPERTIES LABELS e2e TIMEOUT 600 ENVIRONMENT "${game_e2e_env}"
  DISCOVERY_TIMEOUT 60)

# Gamepads through the frame's event loop in a real window. One window with
# input at a time: X input sent by the end-to-end tests would land here too.
add_executable(test_game_pads ${game_test_dir}/TestGamePads.cpp)
target_link_libraries(test_game_pads PRIVATE quorix_game GTest::gtest GTest::gtest_main)
target_compile_definitions(test_game_pads PRIVATE QUORIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(test_game_pads
  PROPERTIES LABELS gl TIMEOUT 300 RESOURCE_LOCK quorix_window ENVIRONMENT "${game_gl_env}"
  DISCOVERY_TIMEOUT 60)

# The window tests where no window opens: each test fails saying why, no
# frame runs without its window (a crash inside SDL that hid the reason).
add_test(NAME game_frames_without_display
  COMMAND ${game_test_dir}/frames_without_display.sh $<TARGET_FILE:test_game_frame> $<TARGET_FILE:test_game_pads>)
set_tests_properties(game_frames_without_display PROPERTIES TIMEOUT 300)
