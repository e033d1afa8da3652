/*
 * Makes sprites from PNG files or from built-in icon shapes, and turns those shapes into pixels.
 * The loader set up by registerSpriteLoader chooses by name: "icon/..." goes through
 * iconShapeByName to Sprite::fromIcon, which keeps only the shape, and other names are looked up
 * under textures/ and decoded into Sprite::fromPixels. rasterizeIcon draws a shape at a requested
 * size by sampling iconDistance, which is built from the small signed distance functions. Both
 * factories stamp the sprite with a serial from one counter.
 */
#include "platform/ui/sprite.h"

#include <algorithm>
#include <cmath>

// One translation unit decodes PNGs; the functions stay static so no other module's
// copy of the same library can clash with ours.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>  // Required for: stbi_load() [PNG sprites]
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/log.h"

namespace bb {

namespace {

// Counts from 1, so 0 is never handed out as a sprite's serial.
uint64_t nextSerial() {
    static uint64_t n = 0;
    return ++n;
}

// ---- distance functions (icon units, y up) ---------------------------------------
float dCircle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// `half` is the full half-size including the rounded corners: the box is shrunk by `round` and the
// distance grown back by it. The first term measures outside the box, the second is the negative
// depth inside it.
float dBox(Vec2 p, Vec2 c, Vec2 half, float round) {
    Vec2 q = glm::abs(p - c) - half + Vec2(round);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

float dSegment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    Vec2 pa = p - a, ba = b - a;
    // The projection onto the segment, clamped to its ends, which gives the stroke round caps. The
    // ends must differ, or this divides by zero.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

// Negative inside, for either winding. The nearest edge is found with squared distances, so one
// square root at the end is enough. Neighbouring points must differ.
float dPolygon(Vec2 p, const Vec2* v, int n) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    // j trails i by one, starting at the last point, so the closing edge is included.
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // The sign flips for each edge crossed by a horizontal ray from p, and an odd number of
        // flips means inside. One comparison includes equality and the other does not, so a vertex
        // shared by two edges is not counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// A ring of radius r from angle a0 (radians) sweeping counter-clockwise by span.
float dArc(Vec2 p, Vec2 c, float r, float halfWidth, float a0, float span) {
    Vec2 q = p - c;
    constexpr float kTwoPi = 6.2831853f;
    float a = std::atan2(q.y, q.x);
    // The two added turns keep the argument of fmod positive for the angles used here. With a =
    // -90 and a0 = 80 degrees, -170 + 720 = 550 becomes 190, which is inside a span of 300.
    float rel = std::fmod(a - a0 + 2 * kTwoPi, kTwoPi);
    if (rel <= span) return std::abs(glm::length(q) - r) - halfWidth;
    // Outside the sweep the nearer end of the arc counts, which rounds its ends.
    Vec2 e0 = c + r * Vec2(std::cos(a0), std::sin(a0));
    Vec2 e1 = c + r * Vec2(std::cos(a0 + span), std::sin(a0 + span));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
}

float dUnion(float a, float b) { return std::min(a, b); }
// Keeps what is in a but not in b. Like the minimum in dUnion, the maximum never changes faster
// than its inputs do, and rasterizeIcon's block test depends on that.
float dSubtract(float a, float b) { return std::max(a, -b); }

constexpr float kDeg = 0.017453292f;

}  // namespace

// Signed distance in icon units, negative inside, where the picture spans -1 to 1 on both axes
// with y up. A new shape must not return values that change faster than p moves, or rasterizeIcon
// would fill whole blocks wrongly.
float iconDistance(IconShape shape, Vec2 p) {
    switch (shape) {
    case IconShape::Tick:
        return dUnion(dSegment(p, {-0.62f, 0.02f}, {-0.2f, -0.42f}, 0.15f),
                      dSegment(p, {-0.2f, -0.42f}, {0.66f, 0.5f}, 0.15f));
    case IconShape::Cross:
        return dUnion(dSegment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.15f),
                      dSegment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.15f));
    case IconShape::Lock: {
        float body = dBox(p, {0, -0.3f}, {0.62f, 0.45f}, 0.14f);
        // The arc from 0 to 180 degrees is the upper half of the ring, and the legs run from its
        // ends at x = -0.38 and 0.38 down into the body.
        float shackle = dUnion(dArc(p, {0, 0.15f}, 0.38f, 0.11f, 0, 180 * kDeg),
                               dUnion(dSegment(p, {-0.38f, 0.15f}, {-0.38f, -0.3f}, 0.11f),
                                      dSegment(p, {0.38f, 0.15f}, {0.38f, -0.3f}, 0.11f)));
        float hole = dUnion(dCircle(p, {0, -0.22f}, 0.12f), dBox(p, {0, -0.4f}, {0.05f, 0.14f}, 0.02f));
        // The keyhole is cut last so that it goes through everything joined before it.
        return dSubtract(dUnion(body, shackle), hole);
    }
    case IconShape::Star: {
        Vec2 v[10];
        for (int k = 0; k < 10; ++k) {
            // Ten points 36 degrees apart, starting straight up; even ones are tips at radius
            // 0.92, odd ones the notches at 0.40.
            float a = (90.0f + 36.0f * static_cast<float>(k)) * kDeg;
            float r = (k % 2 == 0) ? 0.92f : 0.40f;
            v[k] = Vec2(std::cos(a) * r, std::sin(a) * r - 0.06f);
        }
        return dPolygon(p, v, 10) - 0.05f;  // a little rounding: nothing sharp
    }
    case IconShape::ArrowLeft:
    case IconShape::ArrowRight: {
        // Mirroring the sample point lets the one left-pointing drawing serve both arrows.
        if (shape == IconShape::ArrowRight) p.x = -p.x;
        const Vec2 head[3] = {{-0.82f, 0}, {-0.1f, 0.68f}, {-0.1f, -0.68f}};
        return dUnion(dPolygon(p, head, 3), dBox(p, {0.3f, 0}, {0.48f, 0.2f}, 0.0f)) - 0.05f;
    }
    case IconShape::Play: {
        const Vec2 tri[3] = {{-0.48f, 0.68f}, {-0.48f, -0.68f}, {0.74f, 0}};
        return dPolygon(p, tri, 3) - 0.07f;
    }
    case IconShape::Pause:
        return dUnion(dBox(p, {-0.32f, 0}, {0.16f, 0.66f}, 0.07f), dBox(p, {0.32f, 0}, {0.16f, 0.66f}, 0.07f));
    case IconShape::Home: {
        const Vec2 roof[3] = {{-0.92f, 0.02f}, {0.92f, 0.02f}, {0, 0.84f}};
        float house = dUnion(dPolygon(p, roof, 3) - 0.04f, dBox(p, {0, -0.45f}, {0.6f, 0.47f}, 0.06f));
        // The door reaches down to -0.94 and the house only to -0.92, so the cut is open at the
        // bottom with no sliver of floor.
        return dSubtract(house, dBox(p, {0, -0.62f}, {0.17f, 0.32f}, 0.05f));
    }
    case IconShape::Restart: {
        const float r = 0.6f, a = 20 * kDeg;
        // Starts at 80 degrees and sweeps 300, ending at 380, which is the 20 degrees of `a`.
        // Changing either angle means changing `a` too, or the head leaves the end of the ring.
        float ring = dArc(p, {0, 0}, r, 0.12f, 80 * kDeg, 300 * kDeg);
        Vec2 e(r * std::cos(a), r * std::sin(a));  // the arc's end, where the head points on
        Vec2 n(std::cos(a), std::sin(a)), t(-std::sin(a), std::cos(a));
        const Vec2 head[3] = {e + n * 0.3f, e + t * 0.36f, e - n * 0.3f};
        return dUnion(ring, dPolygon(p, head, 3) - 0.02f);
    }
    case IconShape::Info: {
        float ring = std::abs(glm::length(p) - 0.84f) - 0.09f;
        float dot = dCircle(p, {0, 0.42f}, 0.12f);
        float bar = dBox(p, {0, -0.18f}, {0.09f, 0.32f}, 0.05f);
        return dUnion(ring, dUnion(dot, bar));
    }
    }
    // A value outside the listed shapes counts as outside everywhere and gives an empty picture.
    return 1.0f;
}

// Returns size × size RGBA pixels, top row first, with size limited to 1..2048. A larger request
// yields the 2048 picture, so the buffer is smaller than the size asked for.
std::vector<uint8_t> rasterizeIcon(IconShape shape, int size) {
    size = std::clamp(size, 1, 2048);
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    const float half = static_cast<float>(size) * 0.5f;
    // Pixel row 0 maps to y = 1, which turns the y-up icon units into top-down rows. `half` is
    // also the factor from icon units to pixels.
    auto at = [&](float x, float y) {  // pixel coordinates to icon units
        return Vec2(x / half - 1.0f, 1.0f - y / half);
    };
    // The distances change by at most one pixel per pixel, so a block whose centre is
    // further from the outline than its corners are from the centre is all inside or
    // all outside: only blocks along the outline need every pixel.
    constexpr int kBlock = 8;
    // Half the diagonal of an 8 pixel block is about 5.66; the extra 0.5 covers the soft edge, so
    // no partly covered pixel falls in a block filled from its centre.
    const float reach = static_cast<float>(kBlock) * 0.7072f + 0.5f;
    for (int by = 0; by < size; by += kBlock)
        for (int bx = 0; bx < size; bx += kBlock) {
            // Blocks at the right and bottom are cut to the picture: a size of 20 gives 8, 8 and
            // 4. Their centre is taken after the cut, so `reach` still covers them.
            int x1 = std::min(bx + kBlock, size), y1 = std::min(by + kBlock, size);
            float centre = iconDistance(shape, at(0.5f * static_cast<float>(bx + x1), 0.5f * static_cast<float>(by + y1))) * half;
            bool uniform = std::abs(centre) > reach;
            for (int y = by; y < y1; ++y)
                for (int x = bx; x < x1; ++x) {
                    // Coverage from the distance in pixels: a one-pixel soft edge at any size.
                    float d = uniform ? centre : iconDistance(shape, at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) * half;
                    // A pixel centre on the outline (d = 0) gets half coverage, stored as 128;
                    // half a pixel inside is full and half a pixel outside is clear.
                    float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                    uint8_t* o = &px[(static_cast<size_t>(y) * size + x) * 4];
                    // The colour stays white even where alpha is 0: a tint can then give the icon
                    // any colour, and filtering brings no dark fringe to the edge.
                    o[0] = o[1] = o[2] = 255;
                    o[3] = static_cast<uint8_t>(cover * 255.0f + 0.5f);
                }
        }
    return px;
}

namespace {
struct IconName {
    std::string_view name;
    IconShape shape;
};
const IconName kIcons[] = {
    {"tick", IconShape::Tick},         {"cross", IconShape::Cross},     {"lock", IconShape::Lock},
    {"star", IconShape::Star},         {"arrow_left", IconShape::ArrowLeft}, {"arrow_right", IconShape::ArrowRight},
    {"play", IconShape::Play},         {"pause", IconShape::Pause},     {"home", IconShape::Home},
    {"restart", IconShape::Restart},   {"info", IconShape::Info},
};
}  // namespace

// Names come without the "icon/" prefix. `out` is written only when the name is found.
bool iconShapeByName(std::string_view name, IconShape& out) {
    for (const IconName& i : kIcons)
        if (i.name == name) {
            out = i.shape;
            return true;
        }
    return false;
}

const std::vector<std::string_view>& iconNames() {
    // Built from kIcons on the first call; the views point at string literals, so they stay valid.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const IconName& i : kIcons) v.push_back(i.name);
        return v;
    }();
    return names;
}

std::shared_ptr<Sprite> Sprite::fromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    // The buffer must hold exactly four bytes per pixel; an empty or mismatched picture gives null
    // instead of a sprite.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    std::shared_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->width_ = width;
    s->height_ = height;
    s->rgba_ = std::move(rgba);
    s->serial_ = nextSerial();
    return s;
}

std::shared_ptr<Sprite> Sprite::fromIcon(std::string name, IconShape shape) {
    std::shared_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->icon_ = true;
    s->shape_ = shape;
    // A nominal size only: no pixels are stored here, as the shape can be drawn at whatever size
    // is needed.
    s->width_ = s->height_ = 128;
    s->serial_ = nextSerial();
    return s;
}

std::shared_ptr<Sprite> loadPngSprite(const std::string& name, const std::string& path) {
    constexpr int kMaxSide = 4096;  // a bigger picture is a mistake, not a sprite
    int w = 0, h = 0, n = 0;
    // Reads just the header, so an oversized picture is turned down before memory is spent on
    // decoding it.
    if (!stbi_info(path.c_str(), &w, &h, &n)) {
        logf("sprite \"{}\": {} is not a readable PNG ({})", name, path, stbi_failure_reason());
        return nullptr;
    }
    if (w > kMaxSide || h > kMaxSide) {
        logf("sprite \"{}\": {} is {} × {} pixels, more than {} on a side", name, path, w, h, kMaxSide);
        return nullptr;
    }
    // The 4 asks for RGBA whatever the file holds, which is why the copy below counts four bytes
    // per pixel; n still reports the file's own channels.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        logf("sprite \"{}\": {} could not be decoded ({})", name, path, stbi_failure_reason());
        return nullptr;
    }
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return Sprite::fromPixels(name, w, h, std::move(px));
}

void registerSpriteLoader() {
    // Calling this again leaves the loader already in place.
    if (Assets::get().hasLoader<Sprite>()) return;
    Assets::get().registerLoader<Sprite>([](const std::string& name) -> std::shared_ptr<Sprite> {
        constexpr std::string_view kIconPrefix = "icon/";
        if (name.compare(0, kIconPrefix.size(), kIconPrefix) == 0) {
            IconShape shape;
            // An unknown icon name ends here and is not tried as a texture file; `shape` is read
            // only after a match.
            if (!iconShapeByName(std::string_view(name).substr(kIconPrefix.size()), shape)) return nullptr;
            return Sprite::fromIcon(name, shape);
        }
        std::string rel = "textures/" + name;
        // "panel" and "panel.png" both lead to textures/panel.png. The comparison is
        // case-sensitive, so "panel.PNG" gets a second ending.
        if (rel.size() < 4 || rel.compare(rel.size() - 4, 4, ".png") != 0) rel += ".png";
        // findFile refuses absolute names and "..": a name from a scene file stays in assets/.
        std::string path = Assets::get().findFile(rel);
        if (path.empty()) return nullptr;
        return loadPngSprite(name, path);
    });
}

}  // namespace bb
