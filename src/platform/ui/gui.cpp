/*
 * Runs the immediate-mode GUI pass and draws its controls. UiModule::runGui puts a GuiPass on its
 * stack, publishes it through GuiPass::current and calls onGUI on the running behaviours in scene
 * order. The GUI functions reach that pass through pass(), combine its tint, font size and text
 * colour with an optional style, and add panels, sprites and glyphs to the draw list. Buttons and
 * boxes also register their rectangles as blockers, and runGui swaps the new blocker list in once
 * the pass is over.
 */
#include "platform/ui/gui.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/log.h"
#include "platform/ui/shapes.h"
#include "platform/ui/ui_module.h"

namespace bb {

void GUIStyle::reflect(RecordBuilder<GUIStyle>& r) {
    r.field("fontSize", &GUIStyle::fontSize)
        .field("textColor", &GUIStyle::textColor)
        .field("alignment", &GUIStyle::alignment)
        .field("wordWrap", &GUIStyle::wordWrap)
        .field("background", &GUIStyle::background)
        .field("backgroundColor", &GUIStyle::backgroundColor);
}

// The state of one frame's GUI pass; only alive while UiModule::runGui runs.
struct GuiPass {
    static constexpr int kDefaultFontSize = 16;
    UiModule& ui;
    DrawList2D& list;
    Color tint{1, 1, 1, 1};
    int fontSize = kDefaultFontSize;
    Color textColor = Color::hex(0x2B2D42);
    // Refilled by each drawText call, so a layout is only good until the next text is drawn.
    TextLayout scratch;
    // Null outside runGui, which is how the GUI functions tell that they were called outside a
    // pass.
    static GuiPass* current;
};
GuiPass* GuiPass::current = nullptr;

namespace {

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

GuiPass* pass() {
    if (!GuiPass::current) {
        // One message for the whole run of the program, since a stray call would probably repeat
        // every frame.
        static bool said = false;
        if (!said) {
            said = true;
            logLine("GUI: a call outside onGUI draws nothing");
        }
    }
    return GuiPass::current;
}

void drawText(GuiPass& p, Rect r, std::string_view text, Color color, int size, TextAnchor align, bool wrap) {
    // Looks at the text's own alpha only; the tint is multiplied in further down.
    if (text.empty() || color.a <= 0) return;
    TextStyle st;
    st.pixels = std::clamp(size, FontLibrary::kMinPixels, FontLibrary::kMaxPixels);
    st.alignment = align;
    st.wrap = wrap;
    layoutText(p.ui.fonts(), text, st, {r.width, r.height}, p.scratch);
    if (p.scratch.glyphs.empty()) return;
    p.ui.fonts().upload(p.ui.textures());
    Color c = mul(color, p.tint);
    // Glyph quads are relative to the layout box, so the control's corner is added to each.
    for (const LaidGlyph& g : p.scratch.glyphs)
        p.list.addRect({r.x + g.quad.x, r.y + g.quad.y, g.quad.width, g.quad.height}, c, p.ui.fonts().pageTexture(g.page),
                       g.uv);
}

void drawSprite(GuiPass& p, Rect r, const Sprite& s, Color c) {
    Rect q = r;
    if (s.isIcon()) {  // icons keep their square
        // In an 80 by 20 rectangle an icon becomes 20 by 20, moved 30 pixels in from the left.
        float side = std::min(r.width, r.height);
        q = {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
    }
    p.list.addRect(q, mul(c, p.tint), p.ui.textures().sprite(s, std::max(q.width, q.height)));
}

// The style's sprite wins, then its background colour, then the control's own colour. The darker
// shade doButton passes in `own` for a held button therefore shows only when the style sets
// neither.
void background(GuiPass& p, Rect r, const GUIStyle* style, Color own, float radius) {
    if (style && style->background) {
        drawSprite(p, r, *style->background.get(), {1, 1, 1, 1});
        return;
    }
    Color c = style && style->backgroundColor.a > 0 ? style->backgroundColor : own;
    c = mul(c, p.tint);
    // The outline is derived from the already tinted fill, so setColor changes both together.
    addRoundedPanel(p.list, r, radius, c, 2, {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a});
}

int sizeOf(const GuiPass& p, const GUIStyle* s) { return s && s->fontSize > 0 ? s->fontSize : p.fontSize; }
Color textOf(const GuiPass& p, const GUIStyle* s) { return s && s->textColor.a > 0 ? s->textColor : p.textColor; }

// Where the frame's pointers are with respect to a control.
struct PointerState {
    bool held = false, clicked = false;
};
// A press counts only for the control it began on. Sliding off drops `held` and sliding back
// restores it, while a release outside gives no click. Several pointers are combined: one of them
// inside is enough.
PointerState pointerIn(const GuiPass& p, Rect r) {
    PointerState st;
    for (const UiModule::GuiPointer& gp : p.ui.guiPointers()) {
        if (!r.contains(gp.pressPos)) continue;
        if (gp.held && r.contains(gp.pos)) st.held = true;
        if (gp.released && r.contains(gp.pos)) st.clicked = true;
    }
    return st;
}

bool doButton(Rect r, std::string_view text, const Sprite* image, const GUIStyle* style) {
    GuiPass* p = pass();
    if (!p) return false;
    p->ui.addGuiBlocker(r);
    PointerState st = pointerIn(*p, r);
    Color face = Color::hex(0xFFB703);
    if (st.held) face = {face.r * 0.85f, face.g * 0.85f, face.b * 0.85f, 1};
    // The corner radius is 30% of the shorter side, at most 8 pixels: 6 for an 80 by 20 button, 8
    // for an 80 by 40 one.
    background(*p, r, style, face, std::min(8.0f, std::min(r.width, r.height) * 0.3f));
    if (image) drawSprite(*p, r, *image, {1, 1, 1, 1});
    drawText(*p, r, text, textOf(*p, style), sizeOf(*p, style), style ? style->alignment : TextAnchor::MiddleCenter,
             style && style->wordWrap);
    return st.clicked;
}

void doBox(Rect r, std::string_view text, const GUIStyle* style) {
    GuiPass* p = pass();
    if (!p) return;
    p->ui.addGuiBlocker(r);
    background(*p, r, style, Color::hex(0xFFF8E7), std::min(10.0f, std::min(r.width, r.height) * 0.3f));
    // The text keeps 4 pixels clear of each side. Without a style, boxes and labels wrap their
    // text and buttons do not.
    drawText(*p, {r.x + 4, r.y + 4, r.width - 8, r.height - 8}, text, textOf(*p, style), sizeOf(*p, style),
             style ? style->alignment : TextAnchor::UpperCenter, !style || style->wordWrap);
}

void doLabel(Rect r, std::string_view text, const GUIStyle* style) {
    GuiPass* p = pass();
    if (!p) return;
    // Drawn only when the style brings a sprite or a visible colour, so the transparent fallback
    // passed here is never what shows. Labels register no blocker.
    if (style && (style->background || style->backgroundColor.a > 0)) background(*p, r, style, {0, 0, 0, 0}, 0);
    drawText(*p, r, text, textOf(*p, style), sizeOf(*p, style), style ? style->alignment : TextAnchor::UpperLeft,
             !style || style->wordWrap);
}

}  // namespace

void GUI::label(Rect r, std::string_view text) { doLabel(r, text, nullptr); }
void GUI::label(Rect r, std::string_view text, const GUIStyle& style) { doLabel(r, text, &style); }
bool GUI::button(Rect r, std::string_view text) { return doButton(r, text, nullptr, nullptr); }
bool GUI::button(Rect r, std::string_view text, const GUIStyle& style) { return doButton(r, text, nullptr, &style); }
// The empty text makes drawText return at once, leaving just the face and the image.
bool GUI::button(Rect r, const Sprite* image) { return doButton(r, {}, image, nullptr); }
void GUI::box(Rect r, std::string_view text) { doBox(r, text, nullptr); }
void GUI::box(Rect r, std::string_view text, const GUIStyle& style) { doBox(r, text, &style); }

void GUI::drawTexture(Rect r, const Sprite* image) {
    GuiPass* p = pass();
    if (!p || !image) return;
    drawSprite(*p, r, *image, {1, 1, 1, 1});
}

// The tint belongs to the pass, not to the calling behaviour: it also applies to behaviours called
// later in the same frame, until one sets it again. The next frame's new GuiPass starts from
// white.
void GUI::setColor(Color c) {
    if (GuiPass* p = pass()) p->tint = c;
}
Color GUI::color() { return GuiPass::current ? GuiPass::current->tint : Color{}; }
void GUI::setFontSize(int px) {
    // Zero or a negative size goes back to the default of 16.
    if (GuiPass* p = pass()) p->fontSize = px > 0 ? px : GuiPass::kDefaultFontSize;
}
int GUI::fontSize() { return GuiPass::current ? GuiPass::current->fontSize : GuiPass::kDefaultFontSize; }
void GUI::setTextColor(Color c) {
    if (GuiPass* p = pass()) p->textColor = c;
}
// The fallback repeats GuiPass::textColor's initial value; change the two together.
Color GUI::textColor() { return GuiPass::current ? GuiPass::current->textColor : Color::hex(0x2B2D42); }
bool GUI::active() { return GuiPass::current != nullptr; }

// ---- the pass -------------------------------------------------------------------------------
namespace {
// Where the walk over the loaded scenes meets a component: the running scene's objects
// before those kept across loads, depth first (an object before its children, children
// in order), then the object's components in order.
struct WalkPlace {
    std::vector<size_t> path;  // scene, then sibling indices from the root down
    size_t component = 0;
    // Vectors compare element by element and a prefix comes first, so {0, 2} sorts before its
    // child {0, 2, 1}, and that before {0, 3}. The component index decides only between components
    // of one object.
    bool operator<(const WalkPlace& o) const { return path != o.path ? path < o.path : component < o.component; }
};

WalkPlace walkPlace(const Engine& e, const Component& c) {
    WalkPlace w;
    const GameObject& g = c.gameObject();
    const auto& comps = g.components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &c) w.component = i;
    // Collected from the object up to its root, then the scene; the reverse below puts the scene
    // first.
    for (const GameObject* o = &g; o; o = o->parent()) w.path.push_back(static_cast<size_t>(o->siblingIndex()));
    w.path.push_back(g.scene() == e.activeScene() ? 0 : 1);
    std::reverse(w.path.begin(), w.path.end());
    return w;
}
}  // namespace

void UiModule::runGui(Engine& e) {
    guiList_->clear();
    // Filled afresh during the pass, while guiBlockers_ still holds the previous pass's complete
    // list.
    guiBlockersNext_.clear();
    // Collected first: an onGUI may make or destroy objects while the pass runs. Only
    // the running behaviours are looked at (not every object of the scene: this runs
    // every frame), and they are called in scene order, as a walk would meet them.
    std::vector<Ref<Behaviour>> scripts;
    std::vector<std::pair<WalkPlace, Behaviour*>> found;
    for (Behaviour* b : e.runningBehaviours())
        if (b && b->alive() && b->isActiveAndEnabled() && b->started() && b->wantsGUI()) found.push_back({{}, b});
    // A place costs a climb up the hierarchy, and a single behaviour needs no ordering.
    if (found.size() > 1) {
        for (auto& f : found) f.first = walkPlace(e, *f.second);
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    scripts.reserve(found.size());
    // The raw pointers in `found` are used only before the first onGUI runs; from here on the
    // references stand in for them. A behaviour made during the pass is not in this list and waits
    // for the next one.
    for (auto& f : found) scripts.emplace_back(f.second);
    GuiPass gp{*this, *guiList_};
    GuiPass::current = &gp;
    for (const Ref<Behaviour>& r : scripts) {
        Behaviour* b = r.get();
        // Checked again because an earlier onGUI in this pass may have destroyed or disabled this
        // one.
        if (!b || !b->isActiveAndEnabled()) continue;
        Engine::guarded("onGUI", *b, [&] { b->onGUI(); });
    }
    // Must be cleared before `gp` goes out of scope, or the static pointer would refer to a dead
    // stack object.
    GuiPass::current = nullptr;
    guiBlockers_.swap(guiBlockersNext_);
}

}  // namespace bb
