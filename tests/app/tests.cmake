quorix_add_gtest(test_app_options SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestOptions.cpp ${CMAKE_CURRENT_LIST_DIR}/TestKeyNumbers.cpp)
quorix_add_gtest(test_app_start SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestProgramStart.cpp)
if(WIN32)
  return() # the window, X and pad-variable tests are Linux's
endif()
find_package(X11 REQUIRED)
quorix_add_gtest(test_app_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestFrameView.cpp LABELS gl LIBS X11::X11)

add_executable(send_close ${CMAKE_CURRENT_LIST_DIR}/SendClose.c)
target_link_libraries(send_close PRIVATE X11::X11)
foreach(case help version nodisplay escape close padvariable)
  # In an X server of its own: XTEST input goes to whatever window is under
  # the pointer, and another test's window (the compatibility layer over SDL 2
  # centres them all) would take the keys meant for this game.
  add_test(NAME frame_e2e_${case}
    COMMAND ${CMAKE_COMMAND} -E env QUORIX_FORCE_XVFB=1 ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh
            ${CMAKE_CURRENT_LIST_DIR}/frame_e2e.sh $<TARGET_FILE:quorix> $<TARGET_FILE:send_close>
            ${PROJECT_SOURCE_DIR} ${case})
  set_tests_properties(frame_e2e_${case} PROPERTIES TIMEOUT 90 LABELS e2e
    ENVIRONMENT "QUORIX_GAME_PRELOAD=${QUORIX_GL_PRELOAD}")
endforeach()

# Opening the pads SDL lists, without a screen (the pad classes are tested in tests/pads/).
quorix_add_gtest(test_app_pads SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPadOpening.cpp)
