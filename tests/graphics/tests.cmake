# Texture and screen patch tests. Those in *Gl.cpp open a real OpenGL window and need a display.
set(graphics_test_dir ${CMAKE_CURRENT_LIST_DIR})
quorix_add_gtest(test_graphics SOURCES ${graphics_test_dir}/TestTexture.cpp)
# Pictures read on a thread ahead of the loader (ThreadSanitizer checks the hand-over).
quorix_add_gtest(test_picture_read_ahead SOURCES ${graphics_test_dir}/TestPictureReadAhead.cpp LABELS tsan)
quorix_add_gtest(test_graphics_gl
  SOURCES ${graphics_test_dir}/TestTextureGl.cpp ${graphics_test_dir}/TestPatchGl.cpp
          ${graphics_test_dir}/TestLoadersGl.cpp ${graphics_test_dir}/TestShownColoursGl.cpp
  LABELS gl)

if(WIN32)
  return() # the generator is a Linux host tool
endif()

# The shipped title and game-over pictures against their generator.
quorix_add_gtest(test_titlegen
  SOURCES ${graphics_test_dir}/TestTitlePictures.cpp
          ${PROJECT_SOURCE_DIR}/tools/titlegen/CGlowCanvas.cpp ${PROJECT_SOURCE_DIR}/tools/titlegen/CStrokeFont.cpp
  LAYER picture)
target_compile_definitions(test_titlegen PRIVATE QUORIX_TITLEGEN="$<TARGET_FILE:titlegen>")
add_dependencies(test_titlegen titlegen)
