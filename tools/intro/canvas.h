// A small software canvas for the intro clip: shapes given as signed distance
// functions, filled with one pixel of soft edge, so every curve is smooth.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bbtools {

struct RGB {
    float r, g, b;
};
inline RGB hex(uint32_t c) { return {float((c >> 16) & 255) / 255, float((c >> 8) & 255) / 255, float(c & 255) / 255}; }
inline RGB mix(RGB a, RGB b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

struct P2 {
    float x, y;
};

// Distance helpers, in whatever unit the caller's coordinates use.
inline float len(float x, float y) { return std::sqrt(x * x + y * y); }  // hypot is far slower per pixel
inline float sdCircle(P2 p, P2 c, float r) { return len(p.x - c.x, p.y - c.y) - r; }
// Box of half size (hx, hy) with corner radius r, centred at the origin.
inline float sdRoundBox(P2 p, float hx, float hy, float r) {
    float qx = std::fabs(p.x) - hx + r, qy = std::fabs(p.y) - hy + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return len(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
inline float sdEllipse(P2 p, P2 c, float rx, float ry) {
    float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}
// A rotation with its sine and cosine worked out once (shapes apply it per pixel).
struct Rot {
    float c = 1, s = 0;
    explicit Rot(float radians) : c(std::cos(radians)), s(std::sin(radians)) {}
    P2 operator()(P2 p) const { return {c * p.x - s * p.y, s * p.x + c * p.y}; }
};
inline P2 rotate(P2 p, float radians) { return Rot(radians)(p); }

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h) {}
    int width() const { return w_; }
    int height() const { return h_; }

    void verticalGradient(RGB top, RGB bottom, float untilY) {
        for (int y = 0; y < h_; ++y) {
            RGB c = mix(top, bottom, std::clamp(y / untilY, 0.0f, 1.0f));
            std::fill(px_.begin() + size_t(y) * w_, px_.begin() + size_t(y + 1) * w_, c);
        }
    }
    void blend(int x, int y, RGB c, float a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        RGB& d = px_[size_t(y) * w_ + x];
        d = mix(d, c, std::min(a, 1.0f));
    }
    // Fills where dist(pixel centre) < 0 inside the box [x0,x1) × [y0,y1); `soft`
    // widens the edge (shadows, glows). colour(p) may shade across the shape.
    template <class Dist, class Colour>
    void fill(float x0, float y0, float x1, float y1, Dist dist, Colour colour, float alpha = 1, float soft = 1) {
        int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
        int ix1 = std::min(w_, int(std::ceil(x1))), iy1 = std::min(h_, int(std::ceil(y1)));
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                P2 p{x + 0.5f, y + 0.5f};
                float cover = std::clamp(0.5f - dist(p) / soft, 0.0f, 1.0f);
                if (cover > 0) blend(x, y, colour(p), cover * alpha);
            }
    }
    template <class Dist>
    void fill(float x0, float y0, float x1, float y1, Dist dist, RGB c, float alpha = 1, float soft = 1) {
        fill(x0, y0, x1, y1, dist, [c](P2) { return c; }, alpha, soft);
    }
    // Draws an RGBA image (straight alpha) scaled about its centre, bilinear.
    void image(const std::vector<uint8_t>& rgba, int iw, int ih, float cx, float cy, float scale, float alpha, RGB tint) {
        float hw = iw * scale / 2, hh = ih * scale / 2;
        int x0 = std::max(0, int(cx - hw)), x1 = std::min(w_, int(cx + hw) + 1);
        int y0 = std::max(0, int(cy - hh)), y1 = std::min(h_, int(cy + hh) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float u = (x + 0.5f - (cx - hw)) / scale - 0.5f, v = (y + 0.5f - (cy - hh)) / scale - 0.5f;
                int ux = int(std::floor(u)), vy = int(std::floor(v));
                float fu = u - ux, fv = v - vy;
                auto at = [&](int sx, int sy) -> float {
                    if (sx < 0 || sy < 0 || sx >= iw || sy >= ih) return 0;
                    return rgba[(size_t(sy) * iw + sx) * 4 + 3] / 255.0f;
                };
                float a = (at(ux, vy) * (1 - fu) + at(ux + 1, vy) * fu) * (1 - fv) +
                          (at(ux, vy + 1) * (1 - fu) + at(ux + 1, vy + 1) * fu) * fv;
                blend(x, y, tint, a * alpha);
            }
    }
    // Fills everything below the curve y = curve(x) (one value per pixel column).
    template <class Curve>
    void fillBelow(Curve curve, RGB col) {
        for (int x = 0; x < w_; ++x) {
            float yc = curve(x + 0.5f);
            for (int y = std::max(0, int(std::floor(yc - 1))); y < h_; ++y) blend(x, y, col, std::clamp(y + 1 - yc, 0.0f, 1.0f));
        }
    }
    // The whole picture, to keep a layer that does not change and put it back.
    const std::vector<RGB>& pixels() const { return px_; }
    void setPixels(const std::vector<RGB>& p) { px_ = p; }
    void fadeTo(RGB c, float t) {
        for (RGB& p : px_) p = mix(p, c, t);
    }
    // Rows top to bottom, 3 bytes a pixel.
    void toRGB24(std::vector<uint8_t>& out) const {
        out.resize(px_.size() * 3);
        for (size_t i = 0; i < px_.size(); ++i) {
            out[i * 3 + 0] = uint8_t(std::clamp(px_[i].r, 0.0f, 1.0f) * 255 + 0.5f);
            out[i * 3 + 1] = uint8_t(std::clamp(px_[i].g, 0.0f, 1.0f) * 255 + 0.5f);
            out[i * 3 + 2] = uint8_t(std::clamp(px_[i].b, 0.0f, 1.0f) * 255 + 0.5f);
        }
    }

private:
    int w_, h_;
    std::vector<RGB> px_;
};

}  // namespace bbtools
