# The page against the game on Linux: the web build's site (scripts/web.sh,
# which the test command runs before these tests) opened in headless Chromium.
set(QUORIX_WEB_SITE ${PROJECT_SOURCE_DIR}/build-web/quorix-${PROJECT_VERSION}-web
  CACHE PATH "The web build's site folder the web tests open")

add_executable(web_native_frame ${CMAKE_CURRENT_LIST_DIR}/NativeFrame.cpp)
target_link_libraries(web_native_frame PRIVATE quorix_game)
add_test(NAME web_frame_compare
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/frame_compare.py ${QUORIX_WEB_SITE}
          $<TARGET_FILE:web_native_frame> ${PROJECT_SOURCE_DIR})
set_tests_properties(web_frame_compare PROPERTIES TIMEOUT 240 LABELS web RESOURCE_LOCK quorix_window)
