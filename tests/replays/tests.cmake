# The corpus (README.md): replays recorded on Debian 12 and 13, under Wine and
# in the browser, each verified by this build's program with the verdict kept
# beside it; one that parts, or a verdict that differs, fails. The page's
# verdicts are checked with the web tests (tests/web/replay_page.py).
if(WIN32)
  if(QUORIX_WINE)
    add_test(NAME windows_corpus
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/../windows/wine_corpus.sh ${QUORIX_WINE}
              ${PROJECT_BINARY_DIR}/release/quorix-${PROJECT_VERSION}-windows-x64.zip ${CMAKE_CURRENT_LIST_DIR})
    set_tests_properties(windows_corpus PROPERTIES TIMEOUT 600 LABELS windows)
  endif()
  return()
endif()
# Without a display, as -verify runs for anyone.
add_test(NAME replays_corpus
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY
          ${CMAKE_CURRENT_LIST_DIR}/verify_corpus.sh ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/files
          $<TARGET_FILE:quorix>)
set_tests_properties(replays_corpus PROPERTIES TIMEOUT 600 LABELS e2e)
# The corpus recorder's player reads the real game's window right: the ship,
# the bait and each mouse motion's turn (tools/corpus/sight.py, pilot.py).
add_test(NAME recorder_sight
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/recorder_sight.py $<TARGET_FILE:quorix>)
set_tests_properties(recorder_sight PROPERTIES TIMEOUT 180 LABELS e2e)
