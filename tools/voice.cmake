# Every spoken line of assets/data/voice_lines.json, made with espeak-ng into
# ${PROJECT_BINARY_DIR}/assets/audio/<id>.ogg (Ogg Vorbis, through libvorbisenc). Only changed lines are spoken again.
find_program(BB_ESPEAK espeak-ng)
add_executable(bb_make_voices ${CMAKE_CURRENT_LIST_DIR}/voice/make_voices.cpp)
target_compile_options(bb_make_voices PRIVATE ${BB_WARNINGS})
target_include_directories(bb_make_voices PRIVATE ${CMAKE_CURRENT_LIST_DIR})
find_package(PkgConfig REQUIRED)
pkg_check_modules(BB_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
target_link_libraries(bb_make_voices PRIVATE nlohmann_json::nlohmann_json PkgConfig::BB_VORBISENC)

if(BB_ESPEAK)
  set(BB_VOICE_LINES ${PROJECT_SOURCE_DIR}/assets/data/voice_lines.json)
  set(BB_VOICES_STAMP ${PROJECT_BINARY_DIR}/assets/audio/.voices.stamp)
  add_custom_command(
    OUTPUT ${BB_VOICES_STAMP}
    COMMAND bb_make_voices ${BB_VOICE_LINES} ${PROJECT_BINARY_DIR}/assets/audio ${BB_ESPEAK}
    COMMAND ${CMAKE_COMMAND} -E touch ${BB_VOICES_STAMP}
    DEPENDS bb_make_voices ${BB_VOICE_LINES}
    COMMENT "Speaking the voice lines"
    VERBATIM)
  add_custom_target(bb_voices DEPENDS ${BB_VOICES_STAMP})
  add_dependencies(bb_assets bb_voices)
else()
  message(WARNING "espeak-ng not found (scripts/install-deps.sh installs it): the game runs without voices")
endif()
