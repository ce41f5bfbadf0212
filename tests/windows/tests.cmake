# Another program holding a file open (tests/game's held high-score file).
add_executable(quorix_hold_file ${CMAKE_CURRENT_LIST_DIR}/HoldFile.cpp)
set_target_properties(quorix_hold_file PROPERTIES OUTPUT_NAME hold_file)
target_link_options(quorix_hold_file PRIVATE -municode)

# The Windows release under Wine (only in the Windows build): the unpacked zip
# played, its texts, its start-up failures. Needs the zip (scripts/windows.sh
# makes it), Wine and an X display.
# Each runs in an X server of its own: a Wine window that appears (another
# test's game, or the dialog a new prefix shows while it is made) takes the
# keyboard focus, and with it the keys another test presses.
set(quorix_own_display ${CMAKE_COMMAND} -E env QUORIX_FORCE_XVFB=1 ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh)
set(quorix_release_zip ${PROJECT_BINARY_DIR}/release/quorix-${PROJECT_VERSION}-windows-x64.zip)
if(QUORIX_WINE)
  foreach(case play texts failures)
    add_test(NAME windows_release_${case}
      COMMAND ${quorix_own_display} ${CMAKE_CURRENT_LIST_DIR}/wine_e2e.sh ${QUORIX_WINE}
              ${quorix_release_zip} ${PROJECT_SOURCE_DIR} ${case})
    set_tests_properties(windows_release_${case} PROPERTIES TIMEOUT 400 LABELS windows)
  endforeach()
  # A start that cannot finish: the message box when there is no standard
  # output, the player's folder that cannot be made; and -help with no
  # standard output, in a box that is no error.
  foreach(case messagebox helpbox playerfolder)
    add_test(NAME windows_start_${case}
      COMMAND ${quorix_own_display} ${CMAKE_CURRENT_LIST_DIR}/wine_start_failures.sh ${QUORIX_WINE}
              ${quorix_release_zip} ${case})
    set_tests_properties(windows_start_${case} PROPERTIES TIMEOUT 400 LABELS windows)
  endforeach()
endif()

# A crashing program ends at once in the tests' Wine prefixes (no crash window
# waiting for a click), so a test program that crashes fails in seconds.
add_executable(quorix_crash_probe ${CMAKE_CURRENT_LIST_DIR}/CrashProbe.cpp)
set_target_properties(quorix_crash_probe PROPERTIES OUTPUT_NAME crash_probe)
if(QUORIX_WINE)
  add_test(NAME windows_crash_ends COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_crash.sh ${QUORIX_WINE}
    $<TARGET_FILE:quorix_crash_probe>)
  set_tests_properties(windows_crash_ends PROPERTIES TIMEOUT 300 LABELS windows)
endif()

# A console of its own for quorix.exe: what -help and -version leave on it and
# its code page after a normal end and after Ctrl+C.
add_executable(quorix_console_parent ${CMAKE_CURRENT_LIST_DIR}/ConsoleParent.cpp)
set_target_properties(quorix_console_parent PROPERTIES OUTPUT_NAME console_parent)
target_link_options(quorix_console_parent PRIVATE -municode)
if(QUORIX_WINE)
  foreach(case version help ctrl-c-start ctrl-c-running)
    add_test(NAME windows_console_${case}
      COMMAND ${quorix_own_display} ${CMAKE_CURRENT_LIST_DIR}/wine_console.sh ${QUORIX_WINE}
              ${quorix_release_zip} $<TARGET_FILE:quorix_console_parent> ${case})
    set_tests_properties(windows_console_${case} PROPERTIES TIMEOUT 300 LABELS windows)
  endforeach()
endif()
