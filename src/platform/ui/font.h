// Text: fonts through SDL2_ttf, a glyph atlas, and the layout of a label's lines.
//
// Glyphs are rasterised at the exact pixel size they are shown at (font size ×
// canvas scale), so text is crisp at every window size. Andika is the game's font;
// DejaVu Sans stands in for it when it is missing, and for characters it lacks.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/draw2d.h"
#include "platform/math.h"

typedef struct _TTF_Font TTF_Font;

namespace bb {

class UiTextures;

enum class FontStyle { Regular = 0, Bold = 1 };

// Where text sits in its rectangle (the values scene files give).
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

struct Glyph {
    bool drawn = false;  // false for blanks (space) and missing glyphs
    int page = 0;
    Rect uv;             // in the page, 0..1
    float ox = 0, oy = 0, w = 0, h = 0;  // pixels, from the pen position and the line top
    float advance = 0;
};

// One open font file, shared by every pixel size of it: each open file costs
// FreeType's and the shaper's copy of its tables (some 0.2 MB for Andika), so a size
// is set on it as a face needs it instead of opening the file once per size.
struct FontFile {
    explicit FontFile(TTF_Font* f, int px) : font(f), pixels(px) {}
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    TTF_Font* font;
    int pixels;  // the size it is set to now
};

class FontFace {
public:
    // openFallback gives the face for characters this one lacks; it is called the first
    // time one is asked for (most text never needs it, and it is another font file).
    FontFace(FontFile& file, int pixels, std::function<FontFace*()> openFallback);
    int pixels() const { return pixels_; }
    float height() const { return height_; }     // of one line's glyphs
    float lineSkip() const { return lineSkip_; }  // baseline to baseline
    // The file, set to this face's size.
    TTF_Font* font();
    FontFace* fallback();
    bool fallbackOpened() const { return fallbackTried_; }
    bool provides(uint32_t cp) const;
    // Kept per pair: laying out a label at another size would otherwise set the
    // file's size back and forth for every line drawn each frame.
    float kerning(uint32_t prev, uint32_t cp);
    std::unordered_map<uint32_t, Glyph> glyphs;

private:
    FontFile& file_;
    int pixels_;
    std::unordered_map<uint64_t, float> kerning_;
    float height_, lineSkip_;
    std::function<FontFace*()> openFallback_;
    FontFace* fallback_ = nullptr;
    bool fallbackTried_ = false;
};

class FontLibrary {
public:
    static constexpr int kPageSize = 512;  // 256 KB a page; a 30-pixel font fits some 400 glyphs
    static constexpr int kMinPixels = 4;
    static constexpr int kMaxPixels = 256;

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when neither Andika nor DejaVu Sans could be opened (said once in the log).
    bool available();
    // The face at a pixel size (clamped to kMinPixels..kMaxPixels); nullptr when unavailable.
    FontFace* face(FontStyle style, int pixels);
    // The glyph of a character, rasterised into the atlas on first use.
    const Glyph& glyph(FontFace& face, uint32_t cp);

    // Sends new glyphs to the GPU; call before drawing with the pages' textures.
    void upload(UiTextures& textures);
    TextureId pageTexture(int page) const;
    size_t pageCount() const { return pages_.size(); }
    size_t glyphCount() const;
    size_t openFiles() const { return files_.size(); }
    // A page's coverage, kPageSize × kPageSize bytes (nullptr past the last page).
    const uint8_t* pageCoverage(int page) const {
        return page >= 0 && static_cast<size_t>(page) < pages_.size() ? pages_[static_cast<size_t>(page)].alpha.data() : nullptr;
    }

    // The file used for a style ("" when none could be found).
    static std::string fontPath(FontStyle style, bool fallback);

private:
    struct Page {
        std::vector<uint8_t> alpha;  // coverage: glyphs are white, tinted when drawn
        TextureId texture;
        uint32_t generation = 0;  // of the factory the texture came from
        int shelfX = 1, shelfY = 1, shelfH = 0;
        int dirtyY0 = kPageSize, dirtyY1 = 0;
    };
    bool place(int w, int h, int& page, int& x, int& y);
    FontFace* open(FontStyle style, int pixels, bool fallback);

    bool initDone_ = false, initOk_ = false;
    std::unordered_map<std::string, std::unique_ptr<FontFile>> files_;  // by path
    std::unordered_map<int, std::unique_ptr<FontFace>> faces_;  // key: style × fallback × pixels
    std::vector<Page> pages_;
};

// ---- layout -------------------------------------------------------------------
struct TextStyle {
    int pixels = 30;             // font size in window pixels
    FontStyle style = FontStyle::Regular;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;            // break lines at the box width (at spaces, or inside a long word)
    float lineSpacing = 1.0f;    // × the font's own line distance
    int tabSpaces = 4;           // a tab moves to the next multiple of this many spaces
};

struct LaidGlyph {
    Rect quad;  // window pixels relative to the box's top-left corner
    Rect uv;
    int page = 0;
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    int lines = 0;
    Vec2 extent{0, 0};  // width of the widest line, height of the block
};

// Lays UTF-8 text out in a box of `box` pixels. Bytes that are not UTF-8 show as the
// replacement character; nothing in the text can make this fail.
void layoutText(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, Vec2 box, TextLayout& out);

// Decodes one character; advances i. Invalid sequences give U+FFFD and one byte.
uint32_t decodeUtf8(std::string_view s, size_t& i);

}  // namespace bb
