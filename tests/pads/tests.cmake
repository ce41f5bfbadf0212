# The pad classes without a screen: mappings, event translation, layouts.
if(WIN32)
  return() # the cases set the pad variables with setenv
endif()
quorix_add_gtest(test_pads SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestPads.cpp)

# The fake pad (tools/fakepad), a recording aid: its model here; the tool
# mounted and read through SDL only where FUSE is (label fakepad, which the test
# command leaves out: CI machines need not have /dev/fuse).
if(TARGET quorix_fakepad_model)
  quorix_add_gtest(test_fakepad SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestFakePad.cpp LIBS quorix_fakepad_model)
endif()
if(TARGET quorix-fakepad)
  quorix_add_gtest(test_fakepad_sdl SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestFakePadSdl.cpp LABELS fakepad)
  target_compile_definitions(test_fakepad_sdl PRIVATE QUORIX_FAKEPAD="$<TARGET_FILE:quorix-fakepad>")
  add_dependencies(test_fakepad_sdl quorix-fakepad)
endif()
