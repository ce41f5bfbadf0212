# Unit behaviour without a screen.
file(GLOB units_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
quorix_add_gtest(test_units SOURCES ${units_test_sources})
