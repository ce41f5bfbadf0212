# The page against the game on Linux: the web build's site (scripts/web.sh,
# which the test command runs before these tests) opened in headless Chromium.
# The plain build's tests only: a sanitizer build would compare the same page again.
# Where no site was built or Chromium is missing (a package build) they skip (77).
if(QUORIX_SANITIZE)
  return()
endif()
set(QUORIX_WEB_SITE ${PROJECT_SOURCE_DIR}/build-web/quorix-${PROJECT_VERSION}-web
  CACHE PATH "The web build's site folder the web tests open")

add_executable(web_native_frame ${CMAKE_CURRENT_LIST_DIR}/NativeFrame.cpp)
target_link_libraries(web_native_frame PRIVATE quorix_game)
add_test(NAME web_frame_compare
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/frame_compare.py ${QUORIX_WEB_SITE}
          $<TARGET_FILE:web_native_frame> ${PROJECT_SOURCE_DIR})
set_tests_properties(web_frame_compare PROPERTIES TIMEOUT 240 LABELS web RESOURCE_LOCK quorix_window
  SKIP_RETURN_CODE 77)

# The page as a player meets it (tests/web/page_tests.py): each case in a browser
# of its own, with its ctest bound above the bound the case sets itself. The
# high-score case plays a whole game to its end (one to three minutes at 50
# passes a second; longer on a loaded machine).
foreach(case_and_bound title:120 play:150 highscore:1060 pad:150 audio:120 badaddress:120)
  string(REPLACE ":" ";" pair ${case_and_bound})
  list(GET pair 0 case)
  list(GET pair 1 bound)
  add_test(NAME web_${case} COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/page_tests.py ${QUORIX_WEB_SITE} ${case})
  set_tests_properties(web_${case} PROPERTIES TIMEOUT ${bound} LABELS web SKIP_RETURN_CODE 77)
endforeach()

# The page's replays (tests/web/replay_page.py): every corpus replay verifies in
# the page with its kept verdict, damaged ones as native -verify says; a game
# played in the page is listed, verified, downloaded and watched.
# The corpus case's bound follows the corpus (replay_page.py's corpus_bound, a minute more).
file(GLOB corpus_replays CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/replays/*.qrp)
list(LENGTH corpus_replays corpus_count)
math(EXPR corpus_bound "360 + 60 * ${corpus_count}")
foreach(case_and_bound corpus:${corpus_bound} kept:660)
  string(REPLACE ":" ";" pair ${case_and_bound})
  list(GET pair 0 case)
  list(GET pair 1 bound)
  add_test(NAME web_replays_${case}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/replay_page.py ${QUORIX_WEB_SITE}
            ${PROJECT_SOURCE_DIR}/tests/replays $<TARGET_FILE:quorix> ${case})
  set_tests_properties(web_replays_${case} PROPERTIES TIMEOUT ${bound} LABELS web)
endforeach()

# The exact maths in WebAssembly on node, against MPFR's digests (needs exactcheck).
if(TARGET exactcheck)
  add_test(NAME web_exact_maths
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/exact_math_node.sh ${PROJECT_SOURCE_DIR} $<TARGET_FILE:exactcheck>
            ${PROJECT_BINARY_DIR}/web-exact-maths)
  set_tests_properties(web_exact_maths PROPERTIES TIMEOUT 420 LABELS "web;maths" SKIP_RETURN_CODE 77)
endif()

# The score table from the page: the site served by quorix-server, a game
# played, sent, ranked, on the table page and watched from its link.
if(TARGET quorix-server)
  add_test(NAME web_table
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/table_e2e.py ${QUORIX_WEB_SITE}
            $<TARGET_FILE:quorix-server> ${PROJECT_SOURCE_DIR})
  set_tests_properties(web_table PROPERTIES TIMEOUT 300 LABELS web)
endif()
