file(GLOB picture_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
quorix_add_gtest(test_picture SOURCES ${picture_test_sources})
