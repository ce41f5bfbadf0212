# The pad classes without a screen: mappings, event translation, layouts.
if(WIN32)
  return() # the cases set the pad variables with setenv
endif()
quorix_add_gtest(test_pads SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPads.cpp)
