// The UI's textures: sprites and glyph pages, made through the renderer's factory.
//
// Until a renderer connects, a stand-in factory hands out ids and keeps nothing, so
// layout, hit-testing and draw lists work the same with or without a window.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/draw2d.h"

namespace bb {

class Sprite;

class UiTextures {
public:
    UiTextures();
    // nullptr goes back to the stand-in. Textures made through the old factory are
    // forgotten, not destroyed: their owner (the old renderer) frees them.
    void setFactory(TextureFactory* f);
    TextureFactory& factory() { return *factory_; }
    // Bumped on every change of factory, so caches elsewhere know to remake.
    uint32_t generation() const { return generation_; }

    // The texture of a sprite to be shown about `pixels` pixels on its longer side.
    // Vector icons are rasterised at the next size step up (crisp at any scale);
    // pictures have one texture whatever the size.
    TextureId sprite(const Sprite& s, float pixels);
    size_t textureCount() const { return sprites_.size(); }

    // The icon raster size used for a shown size: steps of about 1.5×, 16 to 1024.
    static int iconRasterSize(float pixels);

private:
    NullTextureFactory standIn_;  // until the renderer's factory is set
    TextureFactory* factory_;
    uint32_t generation_ = 1;
    std::unordered_map<uint64_t, TextureId> sprites_;  // serial << 12 | raster size
};

}  // namespace bb
