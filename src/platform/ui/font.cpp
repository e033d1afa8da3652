/*
 * Turns UTF-8 text into textured quads. layoutText() gets a face from the library, decodes the
 * text and asks for each character's glyph; a glyph not seen before is rasterised, cropped to its
 * covered pixels and packed into an atlas page in memory. upload() then sends the changed rows to
 * the GPU, so it has to run after layout and before the quads are drawn. Faces of several sizes
 * share one open font file, so calls that depend on the size must get the font through
 * FontFace::font().
 */
#include "platform/ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <SDL2/SDL.h>      // Required for: SDL_Surface, SDL_ConvertSurfaceFormat()
#include <SDL2/SDL_ttf.h>  // Required for: TTF_OpenFont(), TTF_RenderGlyph32_Blended()

#include "platform/log.h"
#include "platform/ui/ui_textures.h"

namespace bb {

// ---- faces ----------------------------------------------------------------------
FontFile::~FontFile() { TTF_CloseFont(font); }

FontFace::FontFace(FontFile& file, int pixels, std::function<FontFace*()> openFallback)
    : file_(file), pixels_(pixels), openFallback_(std::move(openFallback)) {
    // font() sets the shared file to this size first; the heights would otherwise be those of the
    // size used last.
    TTF_Font* f = font();
    height_ = static_cast<float>(TTF_FontHeight(f));
    lineSkip_ = static_cast<float>(TTF_FontLineSkip(f));
}

TTF_Font* FontFace::font() {
    // The new size is recorded only when setting it worked, so a failed change is tried again at
    // the next call.
    if (file_.pixels != pixels_ && TTF_SetFontSize(file_.font, pixels_) == 0) file_.pixels = pixels_;
    return file_.font;
}

FontFace* FontFace::fallback() {
    if (!fallbackTried_) {
        // Set before the call, so a fallback that could not be opened is not looked for again.
        fallbackTried_ = true;
        if (openFallback_) fallback_ = openFallback_();
    }
    return fallback_;
}

// Which characters a file holds does not depend on the size, so the file's size is left alone.
bool FontFace::provides(uint32_t cp) const { return TTF_GlyphIsProvided32(file_.font, cp) != 0; }

float FontFace::kerning(uint32_t prev, uint32_t cp) {
    // The first character fills the high 32 bits: 'A' (0x41) before 'V' (0x56) gives
    // 0x0000004100000056, and the reverse pair another key.
    uint64_t key = (static_cast<uint64_t>(prev) << 32) | cp;
    if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
    return kerning_[key] = static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font(), prev, cp));
}

// ---- library --------------------------------------------------------------------
FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary() {
    // The order matters: faces refer to files, and files close their fonts, which must happen
    // before TTF_Quit().
    faces_.clear();
    files_.clear();
    if (initOk_) TTF_Quit();
}

std::string FontLibrary::fontPath(FontStyle style, bool fallback) {
    static const char* kPaths[2][2] = {
        {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"/usr/share/fonts/truetype/andika/Andika-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    };
    int s = style == FontStyle::Bold ? 1 : 0;
    std::error_code ec;
    // The first choice of each kind, then the other weight of the same family.
    for (const char* p : {kPaths[s][fallback ? 1 : 0], kPaths[0][fallback ? 1 : 0]})
        if (std::filesystem::is_regular_file(p, ec)) return p;
    return {};
}

bool FontLibrary::available() {
    if (!initDone_) {
        initDone_ = true;
        initOk_ = TTF_Init() == 0;
        if (!initOk_) logf("text: the font library did not start ({})", TTF_GetError());
        else if (fontPath(FontStyle::Regular, false).empty() && fontPath(FontStyle::Regular, true).empty())
            logLine("text: neither Andika nor DejaVu Sans is installed; labels stay empty");
    }
    return initOk_;
}

FontFace* FontLibrary::open(FontStyle style, int pixels, bool fallback) {
    // Sizes stay below 1000 (face() clamps them to 256), so keys cannot collide: bold, fallback,
    // 30 pixels gives (1 * 2 + 1) * 1000 + 30 = 3030.
    int key = (static_cast<int>(style) * 2 + (fallback ? 1 : 0)) * 1000 + pixels;
    if (auto it = faces_.find(key); it != faces_.end()) {
        if (it->second || fallback) return it->second.get();
        return open(style, pixels, true);  // no Andika: DejaVu on its own, every time
    }
    std::string path = fontPath(style, fallback);
    FontFile* file = nullptr;
    if (auto it = files_.find(path); it != files_.end()) {
        file = it->second.get();
    } else if (TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixels)) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        file = (files_[path] = std::make_unique<FontFile>(f, pixels)).get();
    }
    if (!file) {
        // The null entry records the failure, so later requests do not try the file again.
        faces_[key] = nullptr;
        if (!fallback) return open(style, pixels, true);  // no Andika: DejaVu on its own
        return nullptr;
    }
    std::function<FontFace*()> openFallback;
    // Only a first-choice face gets an opener, so the chain of fallbacks ends after one step.
    if (!fallback) openFallback = [this, style, pixels] { return open(style, pixels, true); };
    auto face = std::make_unique<FontFace>(*file, pixels, std::move(openFallback));
    FontFace* raw = face.get();
    faces_[key] = std::move(face);
    return raw;
}

FontFace* FontLibrary::face(FontStyle style, int pixels) {
    if (!available()) return nullptr;
    return open(style, std::clamp(pixels, kMinPixels, kMaxPixels), false);
}

size_t FontLibrary::glyphCount() const {
    size_t n = 0;
    for (auto& [k, f] : faces_)
        if (f) n += f->glyphs.size();
    return n;
}

bool FontLibrary::place(int w, int h, int& page, int& x, int& y) {
    // A clear pixel is kept on both sides, so the largest glyph that fits is 510 pixels wide or
    // high.
    if (w + 2 > kPageSize || h + 2 > kPageSize) return false;
    if (pages_.empty()) pages_.emplace_back().alpha.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
    Page* p = &pages_.back();
    if (p->shelfX + w + 1 > kPageSize) {  // next shelf
        // The new shelf starts below the tallest glyph of the old one: shelfY 1 with shelfH 24
        // gives 26.
        p->shelfY += p->shelfH + 1;
        p->shelfX = 1;
        p->shelfH = 0;
    }
    if (p->shelfY + h + 1 > kPageSize) {  // next page
        pages_.emplace_back().alpha.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
        // Taken again because emplace_back() may have moved the pages. Only the last page is ever
        // filled; room left on earlier ones stays unused.
        p = &pages_.back();
    }
    page = static_cast<int>(pages_.size()) - 1;
    x = p->shelfX;
    y = p->shelfY;
    p->shelfX += w + 1;  // one clear pixel between glyphs: no bleeding under filtering
    p->shelfH = std::max(p->shelfH, h);
    p->dirtyY0 = std::min(p->dirtyY0, y);
    p->dirtyY1 = std::max(p->dirtyY1, y + h);
    return true;
}

const Glyph& FontLibrary::glyph(FontFace& face, uint32_t cp) {
    // unordered_map keeps its elements in place when it grows, so a returned reference survives
    // later insertions. layoutText() relies on this.
    if (auto it = face.glyphs.find(cp); it != face.glyphs.end()) return it->second;
    Glyph g;
    // A character the face lacks comes from the fallback face, metrics and all.
    FontFace* src = &face;
    if (!face.provides(cp) && face.fallback() && face.fallback()->provides(cp)) src = face.fallback();
    if (src != &face) {
        // src provides the character, so this call goes no deeper. The copy points at the same
        // atlas spot, and the pixels are stored once.
        g = glyph(*src, cp);
        return face.glyphs[cp] = g;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(face.font(), cp, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = static_cast<float>(adv);
    SDL_Surface* s = nullptr;
    // Blanks have no pixels to store; they keep only their advance.
    if (cp != ' ' && cp != '\t' && cp != 0xA0) s = TTF_RenderGlyph32_Blended(face.font(), cp, SDL_Color{255, 255, 255, 255});
    if (s) {
        // In this format alpha is the top byte of each 32-bit value, which alphaAt() reads with a
        // shift.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (argb) {
            SDL_LockSurface(argb);
            // The bounds start inverted, so x1 is still -1 after the scan when no pixel is
            // covered. Such a glyph takes no atlas space and stays undrawn, as does one too large
            // for a page.
            int x0 = argb->w, x1 = -1, y0 = argb->h, y1 = -1;
            auto alphaAt = [&](int x, int y) {
                uint32_t v = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch)[x];
                return static_cast<uint8_t>(v >> 24);
            };
            for (int y = 0; y < argb->h; ++y)
                for (int x = 0; x < argb->w; ++x)
                    if (alphaAt(x, y)) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x);
                        y0 = std::min(y0, y), y1 = std::max(y1, y);
                    }
            int w = x1 - x0 + 1, h = y1 - y0 + 1;
            int page = 0, px = 0, py = 0;
            if (x1 >= 0 && place(w, h, page, px, py)) {
                Page& pg = pages_[static_cast<size_t>(page)];
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        pg.alpha[static_cast<size_t>(py + y) * kPageSize + px + x] = alphaAt(x0 + x, y0 + y);
                    }
                // Turns pixels into page fractions: a glyph at x 128 and 32 wide gets 0.25 and
                // 0.0625.
                const float inv = 1.0f / kPageSize;
                g.drawn = true;
                g.page = page;
                g.uv = {px * inv, py * inv, w * inv, h * inv};
                // The surface starts at the glyph's left bearing when that is negative.
                g.ox = static_cast<float>(x0 + std::min(0, minx));
                g.oy = static_cast<float>(y0);
                g.w = static_cast<float>(w);
                g.h = static_cast<float>(h);
            }
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
        }
    }
    return face.glyphs[cp] = g;
}

void FontLibrary::upload(UiTextures& textures) {
    for (Page& p : pages_) {
        // A texture from an earlier factory generation cannot be updated, so the whole page is
        // sent again from the copy in memory.
        if (!p.texture || p.generation != textures.generation()) {
            p.texture = textures.factory().createAlpha(kPageSize, kPageSize, p.alpha.data(), true);
            p.generation = textures.generation();
        } else if (p.dirtyY1 > p.dirtyY0) {
            // Full-width rows lie together in memory: dirty rows 40 to 64 are 24 rows starting at
            // byte 40 * 512 = 20480.
            textures.factory().updateAlpha(p.texture, 0, p.dirtyY0, kPageSize, p.dirtyY1 - p.dirtyY0,
                                           &p.alpha[static_cast<size_t>(p.dirtyY0) * kPageSize]);
        }
        // An inverted span means nothing is dirty, and lets min and max in place() take the next
        // glyph's rows as they are.
        p.dirtyY0 = kPageSize;
        p.dirtyY1 = 0;
    }
}

TextureId FontLibrary::pageTexture(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= pages_.size()) return {};
    return pages_[static_cast<size_t>(page)].texture;
}

// ---- UTF-8 ----------------------------------------------------------------------
uint32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    // The caller must keep i below s.size(); this read is not checked.
    uint8_t b = byte(i);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int n = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
    if (n == 0) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits. E2 82 AC has n = 2 and mask 0x0F: 0x2, then
    // 0x82, then 0x20AC.
    uint32_t cp = b & (0x3Fu >> n);
    for (int k = 1; k <= n; ++k) {
        size_t at = i + static_cast<size_t>(k);
        if (at >= s.size() || (byte(at) & 0xC0) != 0x80) {
            // Skipping only the lead byte lets the next one be decoded by itself: C3 41 gives
            // U+FFFD, then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(at) & 0x3F);
    }
    // The smallest value each length may carry; C0 80 would decode to 0, below 0x80, and is
    // refused as overlong.
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(n) + 1;
    return cp;
}

// ---- layout ---------------------------------------------------------------------
namespace {
// A character placed from its line's left edge, before alignment. The glyph is null for a tab.
struct Pending {
    uint32_t cp;
    float x;
    float advance;
    const Glyph* glyph;
};
}  // namespace

void layoutText(FontLibrary& fonts, std::string_view text, const TextStyle& style, Vec2 box, TextLayout& out) {
    out.glyphs.clear();
    out.lines = 0;
    out.extent = {0, 0};
    FontFace* face = fonts.face(style.style, style.pixels);
    if (!face || text.empty()) return;

    const float space = fonts.glyph(*face, ' ').advance;
    // At least one pixel, since the tab step below divides by it.
    const float tab = std::max(1.0f, space * static_cast<float>(std::max(1, style.tabSpaces)));
    const float lineH = face->lineSkip() * style.lineSpacing;

    struct Line {
        size_t first, end;  // into `all`
        float width;
    };
    std::vector<Pending> all;
    std::vector<Line> lines;
    all.reserve(text.size());

    size_t lineStart = 0;
    float x = 0;
    uint32_t prev = 0;
    size_t lastSpace = SIZE_MAX;  // index in `all` of the last space on this line
    // Spaces and tabs are left out, so trailing ones do not shift a centred or right-aligned line.
    auto widthOf = [&](size_t from, size_t to) {
        float w = 0;
        for (size_t k = from; k < to; ++k)
            if (all[k].cp != ' ' && all[k].cp != '\t') w = std::max(w, all[k].x + all[k].advance);
        return w;
    };
    auto endLine = [&](size_t end) {
        lines.push_back({lineStart, end, widthOf(lineStart, end)});
        lineStart = end;
    };

    for (size_t i = 0; i < text.size();) {
        uint32_t cp = decodeUtf8(text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            endLine(all.size());
            x = 0;
            prev = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        if (cp == '\t') {
            all.push_back({cp, x, 0, nullptr});
            // Moves to the next stop even when already on one: with stops 32 apart, x 40 goes to
            // 64, and so does x 32.
            float next = (std::floor(x / tab) + 1) * tab;
            all.back().advance = next - x;
            x = next;
            lastSpace = all.size() - 1;
            prev = 0;
            continue;
        }
        const Glyph& g = fonts.glyph(*face, cp);
        if (prev) x += face->kerning(prev, cp);
        // A space never wraps but may run past the edge. A line must hold something before it
        // breaks, so a glyph wider than the box still gets placed.
        if (style.wrap && cp != ' ' && x + g.advance > box.x && all.size() > lineStart) {
            if (lastSpace != SIZE_MAX && lastSpace >= lineStart) {
                // Break after the last blank: the word so far moves down.
                size_t moveFrom = lastSpace + 1;
                endLine(moveFrom);
                // The moved word restarts at 0: if it began at 60 and the pen is at 95, the pen
                // becomes 35. With nothing after the blank, the pen itself is the shift.
                float shift = moveFrom < all.size() ? all[moveFrom].x : x;
                for (size_t k = moveFrom; k < all.size(); ++k) all[k].x -= shift;
                x -= shift;
            } else {
                endLine(all.size());  // one word wider than the box: break inside it
                x = 0;
            }
            lastSpace = SIZE_MAX;
        }
        all.push_back({cp, x, g.advance, &g});
        if (cp == ' ') lastSpace = all.size() - 1;
        x += g.advance;
        prev = cp;
    }
    // Runs even when nothing follows the last newline, so "a\n" counts two lines and lines.size()
    // - 1 below is never negative.
    endLine(all.size());

    out.lines = static_cast<int>(lines.size());
    float blockH = face->height() + lineH * static_cast<float>(lines.size() - 1);
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    out.extent = {widest, blockH};

    int a = static_cast<int>(style.alignment);
    // The anchors are numbered row by row: MiddleRight is 5, so column 2, row 1.
    int col = a % 3, row = a / 3;
    // A block taller than the box gives a negative top: 140 in a box of 100, centred, starts at
    // -20.
    float top = row == 0 ? 0 : row == 1 ? (box.y - blockH) * 0.5f : box.y - blockH;
    top = std::round(top);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float left = col == 0 ? 0 : col == 1 ? (box.x - l.width) * 0.5f : box.x - l.width;
        left = std::round(left);
        float lineTop = top + lineH * static_cast<float>(li);
        for (size_t k = l.first; k < l.end; ++k) {
            const Pending& p = all[k];
            if (!p.glyph || !p.glyph->drawn) continue;
            const Glyph& g = *p.glyph;
            // Pen and line top are rounded before the whole-pixel glyph offsets are added, so
            // texels land exactly on window pixels.
            out.glyphs.push_back({{std::round(left + p.x) + g.ox, std::round(lineTop) + g.oy, g.w, g.h}, g.uv, g.page});
        }
    }
}

}  // namespace bb
