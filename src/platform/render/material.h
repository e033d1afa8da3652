// Shaders found by name, materials and textures: what a drawn surface looks like.
//
// Shaders are a fixed set of built-in programs, found by the names scene files and
// scripts use ("Standard", "Unlit/Color", "Particles/Additive", ...). A material is a
// shader with a colour and an optional texture; materials are also assets
// (materials/NAME.json, or a built-in sky by name), mostly for swappable skies.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"

namespace bb {

enum class BlendMode { Opaque, Alpha, Additive };

class Shader {
public:
    std::string name;
    bool lit = true;                     // sun, shadows and ambient; false: colour as is
    BlendMode blend = BlendMode::Opaque;
    bool sky = false;                    // a sky material: a gradient behind everything
    bool fog = true;

    // The shader of that name, or nullptr (with a log line) when there is none.
    static const Shader* find(std::string_view name);
    static const Shader& standard();     // "Standard": lit, opaque
    static const std::vector<Shader>& all();
};

// Pixels kept on the CPU; the renderer uploads them on first use.
struct Texture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4, rows top to bottom
    bool smooth = true;
    // Renderer-side state: the GL texture and the renderer instance that made it.
    uint32_t gpuId = 0;
    uint64_t gpuOwner = 0;
    uint32_t version = 1;       // bump after changing rgba to re-upload
    uint32_t gpuVersion = 0;
};

struct Material {
    const Shader* shader = &Shader::standard();
    Color color;                         // multiplies vertex colours; alpha is opacity
    AssetRef<Texture> texture;
    // Sky shaders: the colour overhead and at the horizon.
    Color topColor = Color::hex(0x8FD3FF);
    Color horizonColor = Color::hex(0xE6F6FF);

    Material() = default;
    explicit Material(const Shader* s) : shader(s ? s : &Shader::standard()) {}
    static Material fromShaderName(std::string_view shaderName);
};

template <>
struct AssetTraits<Texture> {
    static constexpr const char* kind = "texture";
};
template <>
struct AssetTraits<Material> {
    static constexpr const char* kind = "material";
};

// Registers the loaders: textures/NAME.png, materials/NAME.json and the built-in skies
// ("Sky" the default day gradient, "SkyJungle", "SkySnow", "SkyDesert", "SkyWater",
// "SkyNight").
void registerMaterialLoaders();

// A soft round dot (particles) made once, and a plain white texture.
std::shared_ptr<Texture> softDotTexture();

// Reads a PNG (or any image stb_image knows) into a texture; nullptr and the reason on a fault.
std::shared_ptr<Texture> loadTextureFile(const std::string& path, std::string& error);

}  // namespace bb
