# The mixer offline and on SDL's audio device (disk and dummy drivers); both
# programs also run in the ThreadSanitizer build (label tsan). The sound set
# test regenerates files/sounds/ with the generator and compares the bytes.
quorix_add_gtest(test_sound_mixer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestMixer.cpp ${CMAKE_CURRENT_LIST_DIR}/TestWavLoad.cpp
  LABELS tsan)
quorix_add_gtest(test_sound_device
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestSoundDevice.cpp
  LABELS tsan)
if(WIN32)
  return() # the sound generator is a Linux host tool
endif()
quorix_add_gtest(test_sound_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestSoundFiles.cpp)
target_compile_definitions(test_sound_files PRIVATE QUORIX_SOUNDGEN="$<TARGET_FILE:soundgen>")
add_dependencies(test_sound_files soundgen)
