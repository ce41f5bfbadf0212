# The web build's page in headless Chromium (label web), run once, in the plain
# build: tests/web/page_tests.py serves the site folder scripts/web.sh made and
# plays it over the DevTools protocol. A missing site fails the tests.
if(QUORIX_SANITIZE OR WIN32)
  return()
endif()
set(QUORIX_WEB_SITE "${PROJECT_SOURCE_DIR}/build-web/quorix-${PROJECT_VERSION}-web"
  CACHE PATH "The web build's site folder the web tests open (scripts/web.sh makes it)")
# Each case with its ctest bound, above the bound the case sets itself.
foreach(case_and_bound title:120 play:150 highscore:540 pad:150 audio:120)
  string(REPLACE ":" ";" pair ${case_and_bound})
  list(GET pair 0 case)
  list(GET pair 1 bound)
  add_test(NAME web_${case} COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/page_tests.py ${QUORIX_WEB_SITE} ${case})
  set_tests_properties(web_${case} PROPERTIES TIMEOUT ${bound} LABELS web)
endforeach()
