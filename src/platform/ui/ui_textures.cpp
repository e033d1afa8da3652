/*
 * Turns sprites into texture ids, making each texture on first request through the current factory
 * and caching it by sprite serial and raster size. Swapping the factory empties the cache and
 * bumps the generation, so ids from the old one are not handed out again.
 */
#include "platform/ui/ui_textures.h"

#include <algorithm>

#include "platform/ui/sprite.h"

namespace bb {

UiTextures::UiTextures() : factory_(&standIn_) {}

void UiTextures::setFactory(TextureFactory* f) {
    TextureFactory* next = f ? f : &standIn_;
    if (next == factory_) return;
    factory_ = next;
    sprites_.clear();
    ++generation_;
}

int UiTextures::iconRasterSize(float pixels) {
    static const int kSteps[] = {16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024};
    for (int s : kSteps)
        if (static_cast<float>(s) >= pixels) return s;
    return 1024;
}

TextureId UiTextures::sprite(const Sprite& s, float pixels) {
    int size = s.isIcon() ? iconRasterSize(pixels) : 0;
    // Raster sizes stop at 1024, which fits the low 12 bits; pictures use 0.
    uint64_t key = (s.serial() << 12) | static_cast<uint64_t>(size);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    TextureId id;
    if (s.isIcon()) {
        std::vector<uint8_t> px = rasterizeIcon(s.iconShape(), size);
        id = factory_->create(size, size, px.data(), true);
    } else {
        id = factory_->create(s.width(), s.height(), s.pixels().data(), true);
    }
    sprites_[key] = id;
    return id;
}

}  // namespace bb
