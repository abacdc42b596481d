# Sound: clips made in code, sound sources, the mixer. No SDL here; the SDL device
# that plays the mix lives in src/platform/sdl.
add_library(maze_audio STATIC
  ${CMAKE_CURRENT_LIST_DIR}/audio_clip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mixer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/synth.cpp)
target_link_libraries(maze_audio PUBLIC maze_platform)
