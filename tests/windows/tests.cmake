# The Windows release under Wine (only in the Windows build): the unpacked zip
# played, its texts, its start-up failures. Needs the zip (scripts/windows.sh
# makes it), Wine and an X display.
if(QUORIX_WINE)
  foreach(case play texts failures)
    add_test(NAME windows_release_${case}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_e2e.sh ${QUORIX_WINE}
              ${PROJECT_BINARY_DIR}/release/quorix-${PROJECT_VERSION}-windows-x64.zip ${PROJECT_SOURCE_DIR} ${case})
    set_tests_properties(windows_release_${case} PROPERTIES TIMEOUT 400 LABELS windows)
  endforeach()
  set_tests_properties(windows_release_play PROPERTIES RESOURCE_LOCK quorix_window)
endif()
# A start that cannot finish: the message box when there is no standard output,
# the player's folder that cannot be made.
if(QUORIX_WINE)
  foreach(case messagebox playerfolder)
    add_test(NAME windows_start_${case}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_start_failures.sh ${QUORIX_WINE}
              ${PROJECT_BINARY_DIR}/release/quorix-${PROJECT_VERSION}-windows-x64.zip ${case})
    set_tests_properties(windows_start_${case} PROPERTIES TIMEOUT 400 LABELS windows)
  endforeach()
  set_tests_properties(windows_start_messagebox PROPERTIES RESOURCE_LOCK quorix_window)
endif()
