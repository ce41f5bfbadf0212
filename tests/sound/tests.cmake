# The mixer offline, with the SDL audio device (disk and dummy drivers, also run
# under ThreadSanitizer: label tsan), and the generated sound set.
quorix_add_gtest(test_sound_mixer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestMixer.cpp ${CMAKE_CURRENT_LIST_DIR}/TestWavLoad.cpp
  LABELS tsan)
