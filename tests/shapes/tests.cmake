# Shape model and shape file reader without a screen.
quorix_add_gtest(test_shapes SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TestShapeModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestShapeReader.cpp
  LAYER game)
# Shape and unit drawing in a real OpenGL window (needs an X display).
quorix_add_gtest(test_shapes_gl SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TestShapeDrawing.cpp
  LAYER units LABELS gl)
