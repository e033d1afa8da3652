# Sound effects, synthesised at build time into ${PROJECT_BINARY_DIR}/assets/audio/.
add_executable(bb_make_sounds ${CMAKE_CURRENT_LIST_DIR}/sounds/make_sounds.cpp)
target_include_directories(bb_make_sounds PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# Optimised even in debug builds: it runs on every clean build.
target_compile_options(bb_make_sounds PRIVATE -O2 ${BB_WARNINGS})

set(BB_SOUNDS_STAMP ${PROJECT_BINARY_DIR}/assets/audio/.sounds.stamp)
add_custom_command(
  OUTPUT ${BB_SOUNDS_STAMP}
  COMMAND bb_make_sounds ${PROJECT_BINARY_DIR}/assets/audio
  COMMAND ${CMAKE_COMMAND} -E touch ${BB_SOUNDS_STAMP}
  DEPENDS bb_make_sounds
  COMMENT "Synthesising sound effects"
  VERBATIM)
add_custom_target(bb_sounds DEPENDS ${BB_SOUNDS_STAMP})
add_dependencies(bb_assets bb_sounds)
