file(GLOB support_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
quorix_add_gtest(test_support SOURCES ${support_test_sources})
