#include <cstdint>
#include <string>

#define STB_IMAGE_WRITE_STATIC  // private copy: other modules may embed stb_image_write too
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>  // Required for: screenshots as PNG

namespace bb {

bool writePng(const std::string& path, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace bb
