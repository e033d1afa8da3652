// Sprites: the pictures images and the immediate-mode GUI show.
//
// Two kinds, one name space (scene fields name them as "sprite": "icon/star"):
//   "icon/<name>"  a vector icon drawn by code, rasterised at the size it is shown,
//                  so it stays crisp at any scale (white on transparent: tint it)
//   anything else  a PNG under assets/textures/ ("cards/house" is textures/cards/house.png)
// Sprites keep their pixels on the CPU; textures are made on first draw through the
// UI module's texture cache (see UiTextures), so loading one needs no renderer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"

namespace bb {

enum class IconShape { Tick, Cross, Lock, Star, ArrowLeft, ArrowRight, Play, Pause, Home, Restart, Info };

class Sprite {
public:
    // A picture from pixels (rgba: width × height × 4 bytes, rows top to bottom).
    static std::shared_ptr<Sprite> fromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba);
    static std::shared_ptr<Sprite> fromIcon(std::string name, IconShape shape);

    const std::string& name() const { return name_; }
    bool isIcon() const { return icon_; }
    IconShape iconShape() const { return shape_; }
    int width() const { return width_; }    // pixels; icons report their nominal 128
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return rgba_; }
    // Unique for the life of the process: the texture cache keys on it.
    uint64_t serial() const { return serial_; }

private:
    Sprite() = default;
    std::string name_;
    bool icon_ = false;
    IconShape shape_ = IconShape::Tick;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
    uint64_t serial_ = 0;
};

template <>
struct AssetTraits<Sprite> {
    static constexpr const char* kind = "sprite";
};

// The icon names after "icon/": tick, cross, lock, star, arrow_left, arrow_right, play,
// pause, home, restart, info. False for any other name.
bool iconShapeByName(std::string_view name, IconShape& out);
const std::vector<std::string_view>& iconNames();

// Rasterises an icon into size × size RGBA pixels (white, coverage in alpha).
std::vector<uint8_t> rasterizeIcon(IconShape shape, int size);

// Signed distance of p (icon units: -1..1, y up) to the icon's outline; negative inside.
float iconDistance(IconShape shape, Vec2 p);

// Decodes a PNG file into a sprite; nullptr with a log line naming the file and the fault.
std::shared_ptr<Sprite> loadPngSprite(const std::string& name, const std::string& path);

// Registers the sprite loader with the asset store (idempotent).
void registerSpriteLoader();

}  // namespace bb
