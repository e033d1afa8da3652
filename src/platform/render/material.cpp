/*
 * Holds the fixed shader table, decodes image files into CPU pixels and builds materials from JSON
 * files or built-in skies. The loaders registered at the end connect this to the asset system: a
 * material name is looked for as a file first and as a built-in sky second, and a material file
 * may in turn ask the asset system for its texture. Faults are logged and answered with a null
 * pointer, so no half-read material gets out.
 */
#include "platform/render/material.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>  // Required for: materials/NAME.json

#include "platform/log.h"
#include "platform/reflect.h"

#define STB_IMAGE_STATIC  // private copy: other modules may embed stb_image too
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>  // Required for: texture files

namespace bb {

// ---- shaders -------------------------------------------------------------------

const std::vector<Shader>& Shader::all() {
    // name, lit, blend, sky, fog
    static const std::vector<Shader> shaders = {
        {"Standard", true, BlendMode::Opaque, false, true},
        {"Diffuse", true, BlendMode::Opaque, false, true},
        {"Transparent/Diffuse", true, BlendMode::Alpha, false, true},
        {"Unlit/Color", false, BlendMode::Opaque, false, true},
        {"Unlit/Texture", false, BlendMode::Opaque, false, true},
        {"Unlit/Transparent", false, BlendMode::Alpha, false, true},
        {"Sprites/Default", false, BlendMode::Alpha, false, false},
        {"Particles/Additive", false, BlendMode::Additive, false, false},
        {"Particles/Alpha Blended", false, BlendMode::Alpha, false, false},
        {"Skybox/Gradient", false, BlendMode::Opaque, true, false},
    };
    // Built on the first call and constant afterwards, so the pointers and references that find
    // and standard give out stay good while the program runs.
    return shaders;
}

const Shader* Shader::find(std::string_view name) {
    for (const Shader& s : all())
        if (s.name == name) return &s;
    logf("shader \"{}\" not found", name);
    return nullptr;
}

// Relies on "Standard" being the first entry of the table; keep it there when adding shaders.
const Shader& Shader::standard() { return all().front(); }

// An unknown name still gives a usable material, because the constructor replaces a null shader
// with the standard one.
Material Material::fromShaderName(std::string_view shaderName) { return Material(Shader::find(shaderName)); }

// ---- textures --------------------------------------------------------------------

std::shared_ptr<Texture> loadTextureFile(const std::string& path, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which fits the RGBA layout
    // of Texture; n receives the file's own channel count.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    // The cast comes first so that the whole product is computed in size_t and not in int.
    t->rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return t;
}

std::shared_ptr<Texture> softDotTexture() {
    // Made once and shared by all callers, so a change to its pixels would show everywhere it is
    // used.
    static std::shared_ptr<Texture> dot = [] {
        auto t = std::make_shared<Texture>();
        t->width = t->height = 32;
        t->rgba.resize(32 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Maps pixel centres to -1..1: x = 0 gives -0.96875 and x = 15 gives -0.03125, so
                // the dot is symmetric about the middle of the texture.
                float dx = (x + 0.5f) / 16 - 1, dy = (y + 0.5f) / 16 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = clamp01(1 - d);
                // Smooths the linear falloff at both ends. Halfway out, 0.5 stays 0.5, while the
                // corners lie beyond distance 1 and were clamped to 0.
                a = a * a * (3 - 2 * a);
                uint8_t* p = &t->rgba[(y * 32 + x) * 4];
                // White even where alpha is 0, so filtering between texels brings no dark rim into
                // the dot.
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(a * 255);
            }
        return t;
    }();
    return dot;
}

// ---- material assets ---------------------------------------------------------------

namespace {

// Makes a new material on each call; a name that is not in the table gives nullptr without a log
// line.
std::shared_ptr<Material> builtinSky(const std::string& name) {
    struct Sky {
        const char* name;
        unsigned top, horizon;
    };
    static const Sky skies[] = {
        {"Sky", 0x8FD3FF, 0xE6F6FF},       {"SkyJungle", 0x7CC7E8, 0xDDF3D0},
        {"SkySnow", 0xB8C7D9, 0xF2F5F8},   {"SkyDesert", 0x9FD0F0, 0xFBE3B5},
        {"SkyWater", 0x5FB4E6, 0xD4F1FA},  {"SkyNight", 0x141E46, 0x3A4A7A},
    };
    for (const Sky& s : skies)
        if (name == s.name) {
            auto m = std::make_shared<Material>(Shader::find("Skybox/Gradient"));
            m->topColor = Color::hex(s.top);
            m->horizonColor = Color::hex(s.horizon);
            return m;
        }
    return nullptr;
}

std::shared_ptr<Material> loadMaterialFile(const std::string& name) {
    std::string path = Assets::get().findFile("materials/" + name + ".json");
    // Having no file is not a fault, since the name may belong to a built-in sky.
    if (path.empty()) return nullptr;
    std::ifstream in(path);
    // With exceptions turned off, a syntax error yields a discarded value, which the test below
    // catches.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::string file = "materials/" + name + ".json";
    if (doc.is_discarded() || !doc.is_object()) {
        logf("material {}: not a JSON object", file);
        return nullptr;
    }
    // Starts from the defaults, which stand for each key the file leaves out.
    auto m = std::make_shared<Material>();
    if (auto it = doc.find("shader"); it != doc.end()) {
        // A value that is not a string and a name that is not found both end as null, and either
        // one rejects the whole file.
        const Shader* s = it->is_string() ? Shader::find(it->get<std::string>()) : nullptr;
        if (!s) {
            logf("material {}: /shader: unknown shader", file);
            return nullptr;
        }
        m->shader = s;
    }
    ReadContext ctx;
    ctx.file = file;
    // Each colour key is optional, but one that is present and unreadable rejects the material.
    for (auto [key, dst] : {std::pair<const char*, Color*>{"color", &m->color},
                            {"topColor", &m->topColor}, {"horizonColor", &m->horizonColor}}) {
        auto it = doc.find(key);
        if (it == doc.end()) continue;
        std::string err = codecFor<Color>()->read(dst, *it, ctx, std::string("/") + key);
        if (!err.empty()) {
            logf("material {}: /{}: {}", file, key, err);
            return nullptr;
        }
    }
    if (auto it = doc.find("texture"); it != doc.end() && it->is_string()) {
        m->texture.name = it->get<std::string>();
        m->texture.ptr = Assets::get().load<Texture>(m->texture.name);
    }
    return m;
}

}  // namespace

void registerMaterialLoaders() {
    Assets::get().registerLoader<Texture>([](const std::string& name) -> std::shared_ptr<Texture> {
        // The first file that exists decides: with NAME.png present NAME.jpg is not tried, even if
        // the PNG fails to decode.
        for (const char* ext : {".png", ".jpg"}) {
            std::string path = Assets::get().findFile("textures/" + name + ext);
            if (path.empty()) continue;
            std::string err;
            auto t = loadTextureFile(path, err);
            if (!t) logf("texture \"{}\": {}", name, err);
            return t;
        }
        return nullptr;
    });
    Assets::get().registerLoader<Material>([](const std::string& name) -> std::shared_ptr<Material> {
        // The file wins over a built-in of the same name, so materials/Sky.json replaces the
        // default sky. If that file is faulty, the built-in one is used after the log line.
        if (auto m = loadMaterialFile(name)) return m;
        return builtinSky(name);
    });
}

}  // namespace bb
