quorix_add_gtest(test_app_options SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestOptions.cpp)
quorix_add_gtest(test_app_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestFrameView.cpp LABELS gl)
