# The 8-second intro clip, drawn and encoded at build time into
# ${PROJECT_BINARY_DIR}/assets/video/intro.webm.
add_executable(bb_make_intro ${CMAKE_CURRENT_LIST_DIR}/intro/make_intro.cpp ${CMAKE_CURRENT_LIST_DIR}/intro/clip_writer.cpp)
target_include_directories(bb_make_intro PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# Optimised even in debug builds: it draws 240 frames on every clean build.
target_compile_options(bb_make_intro PRIVATE -O2 ${BB_WARNINGS})
target_link_libraries(bb_make_intro PRIVATE PkgConfig::SDL2 PkgConfig::FFMPEG)

find_file(BB_TITLE_FONT NAMES Andika-Bold.ttf Andika-Regular.ttf DejaVuSans-Bold.ttf
  PATHS /usr/share/fonts/truetype/andika /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
if(NOT BB_TITLE_FONT)
  message(FATAL_ERROR "no Andika or DejaVu font for the intro title: run scripts/install-deps.sh")
endif()

set(BB_INTRO_CLIP ${PROJECT_BINARY_DIR}/assets/video/intro.webm)
add_custom_command(
  OUTPUT ${BB_INTRO_CLIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/assets/video
  COMMAND bb_make_intro ${BB_INTRO_CLIP} --font ${BB_TITLE_FONT} --seconds 8
  DEPENDS bb_make_intro
  COMMENT "Drawing and encoding the intro clip"
  VERBATIM)
add_custom_target(bb_intro DEPENDS ${BB_INTRO_CLIP})
add_dependencies(bb_assets bb_intro)
