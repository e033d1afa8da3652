// bb_make_intro OUT.webm [--font FONT.ttf] [--seconds S] [--size WxH] [--fps N] [--still T PNG]
//
// Makes the game's intro clip: a friendly title card, "Bright Bell School" under a
// swinging school bell, toys bouncing on the grass in time with the jingle,
// confetti when the title pops in, and a fade to the menu's cream at the end.
// Every frame is drawn here in code and encoded with FFmpeg (VP8 and Vorbis in
// WebM). --still writes one frame as a PNG instead (to look at the design).
// Without --font the title card has no letters.
//
// Run by the build (tools/intro.cmake); the tests also make short, small clips
// with it.
#include <SDL.h>      // Required for: surfaces of rendered glyphs
#include <SDL_ttf.h>  // Required for: the title's letters

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>  // Required for: --still

#include "common/synth.h"
#include "intro/canvas.h"
#include "intro/clip_writer.h"

using namespace bbtools;

namespace {

const char* const kTitle = "Bright Bell School";

// The palette of art.md.
const RGB kSkyTop = hex(0x8FD3FF), kSkyLow = hex(0xE6F6FF), kGrass = hex(0x7BC950), kPath = hex(0xE9D8A6);
const RGB kWall = hex(0xFFF1D6), kTrim = hex(0xD9534F), kRoof = hex(0x5B6CC2), kWood = hex(0xC98D52);
const RGB kGlass = hex(0xA8DADC), kPanel = hex(0xFFF8E7), kInk = hex(0x2B2D42);
const RGB kYellow = hex(0xFFB703), kBlue = hex(0x219EBC), kGreen = hex(0x52B788), kCoral = hex(0xE76F51);
const RGB kWhite = hex(0xFFFFFF);
const RGB kToyColours[] = {kYellow, kBlue, kGreen, kCoral, kRoof, kTrim};

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float smooth(float u) {
    u = clamp01(u);
    return u * u * (3 - 2 * u);
}
float easeOutBounce(float u) {
    u = clamp01(u);
    const float n = 7.5625f, d = 2.75f;
    if (u < 1 / d) return n * u * u;
    if (u < 2 / d) return u -= 1.5f / d, n * u * u + 0.75f;
    if (u < 2.5f / d) return u -= 2.25f / d, n * u * u + 0.9375f;
    return u -= 2.625f / d, n * u * u + 0.984375f;
}
// The panels' pop of art.md: 0.85 to 1.05 to 1 over the given time; 0 before it.
float popScale(float u) {
    if (u <= 0) return 0;
    if (u < 0.6f) return 0.85f + 0.20f * smooth(u / 0.6f);
    return 1.05f - 0.05f * smooth((u - 0.6f) / 0.4f);
}

// One letter of the title, as coverage, and where it sits in the line.
struct Glyph {
    std::vector<uint8_t> fill, outline;
    int w = 0, h = 0, ow = 0, oh = 0;
    float x = 0;  // left edge from the start of the line, pixels
    bool blank = false;
};

bool surfaceAlpha(SDL_Surface* s, std::vector<uint8_t>& out, int& w, int& h) {
    if (!s) return false;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    w = c->w;
    h = c->h;
    out.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) std::memcpy(&out[size_t(y) * w * 4], static_cast<uint8_t*>(c->pixels) + y * c->pitch, size_t(w) * 4);
    SDL_FreeSurface(c);
    return true;
}

struct Title {
    std::vector<Glyph> glyphs;
    float width = 0, height = 0;
    int outline = 0;
};

std::string renderTitle(const std::string& fontPath, int px, Title& t) {
    if (fontPath.empty()) return {};  // no title (the tests' small clips)
    if (TTF_Init() != 0) return std::string("SDL_ttf: ") + TTF_GetError();
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), px);
    if (!font) return "font " + fontPath + ": " + TTF_GetError();
    t.outline = std::max(2, px / 16);
    SDL_Color white{255, 255, 255, 255};
    int lw = 0, lh = 0;
    TTF_SizeUTF8(font, kTitle, &lw, &lh);
    t.width = float(lw);
    t.height = float(lh);
    size_t n = std::strlen(kTitle);
    std::vector<int> offsets(n, 0);  // measured without the outline, which widens every letter
    for (size_t i = 1; i < n; ++i) {
        int ph = 0;
        TTF_SizeUTF8(font, std::string(kTitle, i).c_str(), &offsets[i], &ph);
    }
    for (size_t i = 0; i < n; ++i) {
        Glyph g;
        std::string letter(1, kTitle[i]);
        g.x = float(offsets[i]);
        g.blank = letter == " ";
        if (!g.blank) {
            TTF_SetFontOutline(font, 0);
            surfaceAlpha(TTF_RenderUTF8_Blended(font, letter.c_str(), white), g.fill, g.w, g.h);
            TTF_SetFontOutline(font, t.outline);
            surfaceAlpha(TTF_RenderUTF8_Blended(font, letter.c_str(), white), g.outline, g.ow, g.oh);
        }
        t.glyphs.push_back(std::move(g));
    }
    TTF_CloseFont(font);
    TTF_Quit();
    return {};
}

// Distance to a triangle (a, b, c), negative inside.
float sdTriangle(P2 p, P2 a, P2 b, P2 c) {
    auto edge = [&](P2 e0, P2 e1, float& s) {
        float ex = e1.x - e0.x, ey = e1.y - e0.y, px = p.x - e0.x, py = p.y - e0.y;
        float h = clamp01((px * ex + py * ey) / (ex * ex + ey * ey));
        float dx = px - ex * h, dy = py - ey * h;
        s = ex * py - ey * px;
        return dx * dx + dy * dy;
    };
    float s0, s1, s2;
    float d = std::min({edge(a, b, s0), edge(b, c, s1), edge(c, a, s2)});
    bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    return inside ? -std::sqrt(d) : std::sqrt(d);
}

class IntroScene {
public:
    IntroScene(Canvas& c, const Title& title, double seconds)
        : c_(c), title_(title), seconds_(seconds), k_(std::min(c.width() / 1280.0f, c.height() / 720.0f)),
          ox_((c.width() - 1280 * k_) / 2), oy_((c.height() - 720 * k_) / 2) {}

    void draw(double t) {
        t_ = float(t);
        // Sky, hills, path and school never move: drawn once and kept. The sun and
        // the clouds move but stay in the sky, above all of them.
        if (still_.empty()) {
            landscape();
            school();
            still_ = c_.pixels();
        } else {
            c_.setPixels(still_);
        }
        sky();
        toys();
        beamAndBell();
        titleCard();
        confetti();
        if (float end = float(seconds_) - 0.7f; t_ > end) c_.fadeTo(kPanel, smooth((t_ - end) / 0.7f));
    }

private:
    // Design units are 1280 × 720 pixels; X/Y/L map them to the frame.
    float X(float x) const { return ox_ + x * k_; }
    float Y(float y) const { return oy_ + y * k_; }
    float L(float l) const { return l * k_; }
    P2 at(float x, float y) const { return {X(x), Y(y)}; }

    void circle(float x, float y, float r, RGB col, float alpha = 1, float soft = 1) {
        P2 c = at(x, y);
        float R = L(r) + soft * 2;
        c_.fill(c.x - R, c.y - R, c.x + R, c.y + R, [&](P2 p) { return sdCircle(p, c, L(r)); }, col, alpha, soft);
    }
    void roundBox(float cx, float cy, float hx, float hy, float r, float angle, RGB col, float alpha = 1, float soft = 1) {
        P2 c = at(cx, cy);
        float ex = L(hx) + soft * 2, ey = L(hy) + soft * 2;
        if (angle != 0) ex = ey = L(len(hx, hy)) + soft * 2;
        Rot rot(-angle);
        c_.fill(c.x - ex, c.y - ey, c.x + ex, c.y + ey, [&](P2 p) {
            P2 q = rot({p.x - c.x, p.y - c.y});
            return sdRoundBox(q, L(hx), L(hy), L(r));
        }, col, alpha, soft);
    }

    void sky() {
        // Sun with a soft glow, breathing slowly.
        float glow = 1 + 0.05f * std::sin(t_ * 2.0f);
        circle(1120, 105, 92 * glow, hex(0xFFF3B0), 0.5f, L(28));
        circle(1120, 105, 58, hex(0xFFE27A));
        // Clouds drifting to the right.
        const float clouds[][3] = {{180, 120, 1.0f}, {560, 80, 0.8f}, {880, 150, 0.9f}};
        for (auto& cl : clouds) {
            float x = std::fmod(cl[0] + t_ * 14 * cl[2] + 200, 1480) - 200, y = cl[1], s = cl[2];
            circle(x, y, 36 * s, kWhite, 0.95f);
            circle(x - 42 * s, y + 12 * s, 26 * s, kWhite, 0.95f);
            circle(x + 44 * s, y + 10 * s, 28 * s, kWhite, 0.95f);
            roundBox(x, y + 22 * s, 70 * s, 16 * s, 16 * s, 0, kWhite, 0.95f);
        }
    }

    void landscape() {
        c_.verticalGradient(kSkyTop, kSkyLow, Y(520));
        // Back hill, lighter, then the front lawn.
        auto hill = [&](float base, float amp, float freq, float phase, RGB col) {
            c_.fillBelow([&](float px) { return Y(base + amp * std::sin((px - ox_) / k_ * freq + phase)); }, col);
        };
        hill(540, 26, 1 / 170.0f, 1.0f, hex(0x9AD67A));
        hill(612, 12, 1 / 230.0f, 0.3f, kGrass);
        // The path from the school door to the front.
        c_.fill(0, Y(530), float(c_.width()), float(c_.height()), [&](P2 p) {
            float y = (p.y - oy_) / k_, x = (p.x - ox_) / k_;
            float u = clamp01((y - 540) / 180);
            float centre = 112 + 260 * u * u + 18 * std::sin(u * 3), half = 13 + 70 * u;
            return L(std::max(std::fabs(x - centre) - half, 540 - y));
        }, kPath);
    }

    void school() {
        // A small school on the hill, left of the title, with its own bell tower.
        const float cx = 112, base = 546, k = 0.78f;
        auto sx = [&](float x) { return cx + (x - 250) * k; };
        auto sy = [&](float y) { return base + (y - 546) * k; };
        roundBox(sx(250), sy(488), 96 * k, 58 * k, 8 * k, 0, kWall);
        roundBox(sx(250), sy(540), 100 * k, 7 * k, 4 * k, 0, kTrim);
        roundBox(sx(250), sy(434), 100 * k, 6 * k, 3 * k, 0, kTrim);
        P2 a = at(sx(132), sy(432)), b = at(sx(368), sy(432)), top = at(sx(250), sy(360));
        c_.fill(a.x - 4, top.y - 4, b.x + 4, a.y + 4, [&](P2 p) { return sdTriangle(p, a, b, top) - L(3); }, kRoof);
        roundBox(sx(250), sy(348), 16 * k, 20 * k, 5 * k, 0, kWall);
        circle(sx(250), sy(346), 8 * k, kYellow);
        roundBox(sx(250), sy(512), 20 * k, 30 * k, 6 * k, 0, kWood);
        for (float wx : {186.0f, 314.0f}) {
            roundBox(sx(wx), sy(478), 22 * k, 18 * k, 5 * k, 0, hex(0xFFFFFF));
            roundBox(sx(wx), sy(478), 18 * k, 14 * k, 4 * k, 0, kGlass);
        }
    }

    // Six toys bouncing in time with the jingle (one bounce a beat), squashing as
    // they land; each comes up from below the frame at the start.
    void toys() {
        const float xs[] = {120, 330, 520, 770, 960, 1160};
        for (int i = 0; i < 6; ++i) {
            float r = 34 + 6 * (i % 3);
            float ground = 676 - (i % 2) * 18;
            float enter = 1 - smooth((t_ - 0.1f * i) / 0.8f);
            float beat = (t_ + 0.25f * (i % 2)) / 0.5f;
            float lift = std::fabs(std::sin(3.14159f * beat));
            float height = (42 + 16 * (i % 3)) * lift;
            float squash = lift < 0.15f ? 0.22f * (1 - lift / 0.15f) : 0;
            float sx = 1 + squash, sy = 1 - squash;
            float cx = xs[i] + 10 * std::sin(t_ * 0.7f + i);
            float cy = ground - r * sy - height + enter * 260;
            // Shadow on the grass shrinks as the toy rises.
            float sh = 1 - 0.5f * lift;
            P2 sc = at(cx, ground + 4);
            c_.fill(sc.x - L(60), sc.y - L(20), sc.x + L(60), sc.y + L(20),
                    [&](P2 p) { return sdEllipse(p, sc, L(r * 1.1f * sh), L(8 * sh)); }, hex(0x4E8F35), 0.35f, L(4));
            RGB col = kToyColours[i];
            RGB dark = mix(col, kInk, 0.25f);
            P2 c = at(cx, cy);
            float R = L(r * 1.4f);
            if (i % 3 == 1) {  // a rounded block, turning a little as it hops
                Rot rot(-0.25f * std::sin(t_ * 3 + i));
                auto d = [&](P2 p) {
                    P2 q = rot({(p.x - c.x) / sx, (p.y - c.y) / sy});
                    return sdRoundBox(q, L(r), L(r), L(r * 0.35f));
                };
                c_.fill(c.x - R, c.y - R, c.x + R, c.y + R, [&](P2 p) { return d(p) - L(4); }, dark);
                c_.fill(c.x - R, c.y - R, c.x + R, c.y + R, d, col);
                c_.fill(c.x - R, c.y - R, c.x + R, c.y + R, [&](P2 p) {
                    P2 q = rot({(p.x - c.x) / sx, (p.y - c.y) / sy});
                    return std::fabs(sdRoundBox(q, L(r * 0.62f), L(r * 0.62f), L(r * 0.25f))) - L(4);
                }, kWhite, 0.8f);
            } else {  // a ball with a stripe and a shine
                auto d = [&](P2 p) {
                    float dx = (p.x - c.x) / sx, dy = (p.y - c.y) / sy;
                    return std::sqrt(dx * dx + dy * dy) - L(r);
                };
                c_.fill(c.x - R, c.y - R, c.x + R, c.y + R, [&](P2 p) { return d(p) - L(4); }, dark);
                c_.fill(c.x - R, c.y - R, c.x + R, c.y + R, d, col);
                Rot spin(-(t_ * 2 + i));
                c_.fill(c.x - R, c.y - R, c.x + R, c.y + R, [&](P2 p) {
                    P2 q = spin({(p.x - c.x) / sx, (p.y - c.y) / sy});
                    return std::max(d(p), std::fabs(q.y) - L(r * 0.16f));
                }, kWhite, 0.85f);
                circle(cx - r * 0.35f, cy - r * 0.4f * sy, r * 0.22f, kWhite, 0.7f, L(3));
            }
        }
    }

    // The bell's swing: struck when the title appears and again for the last chord.
    float swing(float t) const {
        float a = 0;
        if (t > 1.5f) a += 0.32f * std::exp(-0.55f * (t - 1.5f)) * std::sin(6.0f * (t - 1.5f));
        float last = float(seconds_) - 2.0f;
        if (last > 1.5f && t > last) a += 0.16f * std::exp(-0.8f * (t - last)) * std::sin(6.0f * (t - last));
        return a;
    }

    void beamAndBell() {
        roundBox(640, 30, 230, 16, 12, 0, hex(0x8B5A2B));
        roundBox(640, 26, 222, 6, 4, 0, hex(0xA8703A), 0.8f);
        float drop = -380 * (1 - easeOutBounce((t_ - 0.2f) / 0.9f));
        float theta = swing(t_);
        float h = 230;
        P2 pivot = at(640, 46 + drop);
        float hp = L(h);
        Rot toBell(-theta);
        auto local = [&](P2 p, float) { P2 q = toBell({p.x - pivot.x, p.y - pivot.y}); return P2{q.x / hp, q.y / hp}; };
        // Strap from the beam to the crown.
        roundBox(640, 46 + drop - 14, 7, 18, 4, 0, hex(0x8B5A2B));
        float x0 = pivot.x - hp * 0.7f, x1 = pivot.x + hp * 0.7f, y0 = pivot.y - hp * 0.2f, y1 = pivot.y + hp * 1.1f;
        // Clapper, lagging behind the bell.
        Rot lag(-0.5f * (swing(t_ - 0.15f) - theta));
        c_.fill(x0, y0, x1, y1, [&](P2 p) {
            P2 q = local(p, theta);
            P2 r = lag({q.x, q.y - 0.3f});
            return sdCircle(r, {0, 0.66f}, 0.075f) * hp;
        }, hex(0x8A5A0A));
        auto bellDist = [&](P2 q) {
            float ring = std::fabs(sdCircle(q, {0, 0.08f}, 0.055f)) - 0.022f;
            float dome = sdCircle(q, {0, 0.3f}, 0.19f);
            float u = std::clamp((q.y - 0.25f) / 0.61f, 0.0f, 1.0f);
            float w = 0.19f + 0.06f * u + 0.27f * u * u * u;
            float slope = (0.06f + 0.81f * u * u) / 0.61f;
            float body = std::max({(std::fabs(q.x) - w) / std::sqrt(1 + slope * slope), 0.25f - q.y, q.y - 0.86f});
            float lip = sdRoundBox({q.x, q.y - 0.865f}, 0.52f, 0.06f, 0.055f);
            return std::min({ring, dome, body, lip});
        };
        c_.fill(x0, y0, x1, y1, [&](P2 p) { return bellDist(local(p, theta)) * hp - L(4); }, hex(0xB07A10));
        c_.fill(x0, y0, x1, y1, [&](P2 p) { return bellDist(local(p, theta)) * hp; }, [&](P2 p) {
            P2 q = local(p, theta);
            float u = std::clamp((q.y - 0.25f) / 0.61f, 0.0f, 1.0f);
            float w = 0.19f + 0.06f * u + 0.27f * u * u * u + 0.05f;
            float s = clamp01((q.x / w + 1) / 2);
            return s < 0.35f ? mix(hex(0xFFE9A0), hex(0xFFC83D), smooth(s / 0.35f))
                             : mix(hex(0xFFC83D), hex(0xE8A317), smooth((s - 0.35f) / 0.65f));
        });
        // Decorative band and a shine on the dome.
        c_.fill(x0, y0, x1, y1, [&](P2 p) {
            P2 q = local(p, theta);
            return std::max(bellDist(q), std::fabs(q.y - 0.72f) - 0.018f) * hp;
        }, hex(0xD99A1A));
        c_.fill(x0, y0, x1, y1, [&](P2 p) { return sdEllipse(local(p, theta), {-0.08f, 0.26f}, 0.045f, 0.09f) * hp; },
                kWhite, 0.55f, L(3));
        // Twinkles around the bell each time it is struck.
        for (float strike : {1.5f, float(seconds_) - 2.0f}) {
            float u = (t_ - strike) / 0.7f;
            if (u < 0 || u > 1) continue;
            for (int i = 0; i < 6; ++i) {
                float ang = -2.6f + i * 1.04f + 0.3f, rad = 150 + 90 * smooth(u);
                float sx = 640 + std::cos(ang) * rad, sy = 46 + 0.55f * h + std::sin(ang) * rad * 0.8f;
                float a = 1 - u, s = 0.6f + 0.6f * std::sin(3.14159f * u);
                roundBox(sx, sy, 5 * s, 20 * s, 5 * s, 0.3f * i, hex(0xFFF3B0), a);
                roundBox(sx, sy, 20 * s, 5 * s, 5 * s, 0.3f * i, hex(0xFFF3B0), a);
            }
        }
    }

    // The title on a cream panel: the panel pops in as the bell is struck, then the
    // letters pop one after another and keep bobbing gently, each in a toy colour.
    void titleCard() {
        float ps = popScale((t_ - 1.35f) / 0.25f);
        if (ps <= 0) return;
        float cx = 640, cy = 420;
        float hw = (title_.width / k_ + 120) / 2, hh = (title_.height / k_ + 50) / 2;
        roundBox(cx, cy + 10, hw * ps, hh * ps, 24 * ps, 0, hex(0x000000), 0.18f, L(14));  // drop shadow
        roundBox(cx, cy, hw * ps, hh * ps, 24 * ps, 0, hex(0xE8D9B5));                     // outline
        roundBox(cx, cy, (hw - 4) * ps, (hh - 4) * ps, 20 * ps, 0, kPanel);
        float left = X(cx) - title_.width / 2;
        for (size_t i = 0; i < title_.glyphs.size(); ++i) {
            const Glyph& g = title_.glyphs[i];
            if (g.blank) continue;
            float s = popScale((t_ - 1.5f - 0.045f * i) / 0.25f);
            if (s <= 0) continue;
            float bob = L(7) * std::sin(t_ * 5.0f - i * 0.5f) * smooth((t_ - 2.4f) / 0.5f);
            float gx = left + g.x + g.w / 2.0f, gy = Y(cy) + bob;
            RGB col = kToyColours[i % 5];
            c_.image(g.outline, g.ow, g.oh, gx, gy, s, 1, kInk);
            c_.image(g.fill, g.w, g.h, gx, gy, s, 1, col);
        }
    }

    void confetti() {
        if (t_ < 1.5f) return;
        Noise n(42);
        for (int i = 0; i < 90; ++i) {
            float x = n.uniform(0, 1280), delay = n.uniform(0, 1.2f), speed = n.uniform(110, 230);
            float sway = n.uniform(10, 30), spin = n.uniform(-5, 5), phase = n.uniform(0, 6.28f);
            RGB col = kToyColours[int(n.uniform(0, 5.99f))];
            float age = t_ - 1.5f - delay;
            if (age < 0) continue;
            float y = -20 + age * speed;
            if (y > 760) continue;
            roundBox(x + sway * std::sin(age * 3 + phase), y, 5, 9, 2, phase + age * spin, col);
        }
    }

    Canvas& c_;
    const Title& title_;
    double seconds_;
    float k_, ox_, oy_;
    float t_ = 0;
    std::vector<RGB> still_;
};

struct Options {
    std::string out, font, stillPng;
    double seconds = 8.0;
    double stillAt = -1;
    int width = 1280, height = 720, fps = 30;
};

std::string parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--font") {
            const char* v = value();
            if (!v) return "--font needs a file";
            o.font = v;
        } else if (a == "--seconds") {
            const char* v = value();
            if (!v || (o.seconds = std::atof(v)) <= 0 || o.seconds > 60) return "--seconds needs a length in (0, 60]";
        } else if (a == "--fps") {
            const char* v = value();
            if (!v || (o.fps = std::atoi(v)) < 1 || o.fps > 60) return "--fps needs a rate from 1 to 60";
        } else if (a == "--size") {
            const char* v = value();
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 16 || o.height < 16 ||
                o.width > 3840 || o.height > 2160 || o.width % 2 || o.height % 2)
                return "--size needs WIDTHxHEIGHT, even numbers from 16x16 to 3840x2160";
        } else if (a == "--still") {
            const char* t = value();
            const char* p = value();
            if (!t || !p) return "--still needs a time and a PNG file";
            o.stillAt = std::atof(t);
            o.stillPng = p;
        } else if (!a.empty() && a[0] == '-') {
            return "unknown option " + a;
        } else if (o.out.empty()) {
            o.out = a;
        } else {
            return "one output file only";
        }
    }
    if (o.out.empty() && o.stillPng.empty()) return "no output file";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (std::string err = parse(argc, argv, o); !err.empty()) {
        std::fprintf(stderr, "bb_make_intro: %s\nusage: bb_make_intro OUT.webm [--font FONT.ttf] [--seconds S] "
                             "[--size WxH] [--fps N] [--still T PNG]\n", err.c_str());
        return 2;
    }
    Title title;
    float k = std::min(o.width / 1280.0f, o.height / 720.0f);
    if (std::string err = renderTitle(o.font, std::max(8, int(std::lround(86 * k))), title); !err.empty()) {
        std::fprintf(stderr, "bb_make_intro: %s\n", err.c_str());
        return 1;
    }
    std::vector<uint8_t> rgb;
    if (!o.stillPng.empty()) {
        Canvas canvas(o.width, o.height);
        IntroScene scene(canvas, title, o.seconds);
        scene.draw(o.stillAt);
        canvas.toRGB24(rgb);
        if (!stbi_write_png(o.stillPng.c_str(), o.width, o.height, 3, rgb.data(), o.width * 3)) {
            std::fprintf(stderr, "bb_make_intro: cannot write %s\n", o.stillPng.c_str());
            return 1;
        }
        return 0;
    }

    // Written beside the target and renamed at the end: a failed run leaves no
    // half clip that the game would try to play.
    std::string part = o.out + ".part";
    Take sound = jingle(o.seconds);
    ClipWriter writer;
    std::string err = writer.open(part, o.width, o.height, o.fps, kRate);
    int frames = int(std::lround(o.seconds * o.fps));
    // Frames are drawn a batch at a time on the spare cores while this thread
    // encodes the batch before (the build waits for this clip).
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
    std::vector<Canvas> canvases(workers, Canvas(o.width, o.height));
    std::vector<std::unique_ptr<IntroScene>> scenes;
    for (Canvas& c : canvases) scenes.push_back(std::make_unique<IntroScene>(c, title, o.seconds));
    std::vector<std::vector<uint8_t>> batches[2] = {std::vector<std::vector<uint8_t>>(workers),
                                                    std::vector<std::vector<uint8_t>>(workers)};
    auto drawBatch = [&](int first, std::vector<std::vector<uint8_t>>* out) {
        std::vector<std::thread> threads;
        for (int i = 0; i < int(workers) && first + i < frames; ++i)
            threads.emplace_back([&scenes, &canvases, &o, out, first, i] {
                scenes[size_t(i)]->draw(double(first + i) / o.fps);
                canvases[size_t(i)].toRGB24((*out)[size_t(i)]);
            });
        return threads;
    };
    std::vector<std::thread> drawing = drawBatch(0, &batches[0]);
    for (int first = 0, b = 0; first < frames; first += int(workers), b ^= 1) {
        for (std::thread& th : drawing) th.join();
        drawing = drawBatch(first + int(workers), &batches[b ^ 1]);
        for (int i = 0; err.empty() && i < int(workers) && first + i < frames; ++i) {
            int f = first + i;
            err = writer.addFrame(batches[b][size_t(i)]);
            size_t s0 = size_t(f) * kRate / o.fps, s1 = std::min(sound.s.size(), size_t(f + 1) * kRate / o.fps);
            if (err.empty() && s1 > s0)
                err = writer.addSound(std::vector<float>(sound.s.begin() + long(s0), sound.s.begin() + long(s1)));
        }
    }
    for (std::thread& th : drawing) th.join();
    if (err.empty()) err = writer.finish();
    std::error_code ec;
    if (err.empty()) std::filesystem::rename(part, o.out, ec);
    if (!err.empty() || ec) {
        std::filesystem::remove(part, ec);
        std::fprintf(stderr, "bb_make_intro: %s: %s\n", o.out.c_str(), err.empty() ? ec.message().c_str() : err.c_str());
        return 1;
    }
    return 0;
}
