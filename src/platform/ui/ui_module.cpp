/*
 * Flattens the object trees of the enabled canvases into nodes_, then hit-tests, drives buttons
 * and scrollbars, and paints from that one list. The order is pre-order, with a subtree as one
 * index range, so a forward walk paints back to front and a backward walk meets the topmost widget
 * first. A layout replaces the list and makes earlier indices and node references stale, so
 * pointers held across frames keep components instead. lateFrame fixes the order: note the last
 * layout's buttons, lay out, handle pointers, lay out again if something moved, draw, run the GUI,
 * submit.
 */
#include "platform/ui/ui_module.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/automation.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui/shapes.h"

namespace bb {

// What the headless runner asks: where a widget is, and the window's size.
struct UiModule::Hooks final : AutomationHooks {
    explicit Hooks(UiModule& u) : ui(u) {}
    std::optional<Vec2> uiScreenPoint(GameObject& g) override { return ui.screenPointOf(g); }
    Vec2 windowSize() override { return ui.windowSize(); }
    UiModule& ui;
};

UiModule::UiModule() : hooks_(std::make_unique<Hooks>(*this)), guiList_(std::make_unique<DrawList2D>()) {
    AutomationHooks::add(hooks_.get());
}

// The hooks were registered as a raw pointer, so they must be taken off the list before hooks_ is
// destroyed with the other members.
UiModule::~UiModule() { AutomationHooks::remove(hooks_.get()); }

UiModule* uiModule(Engine& e) { return e.module<UiModule>(); }

bool isPointerOverUi(Engine& e, Vec2 p) {
    UiModule* ui = e.module<UiModule>();
    return ui && ui->isPointerOverUi(p);
}

// With no submit function, lateFrame still builds the lists and offers them through drawLists(),
// but hands them to nobody.
void UiModule::setDrawTarget(TextureFactory* factory, Submit submit) {
    textures_.setFactory(factory);
    submit_ = std::move(submit);
}

void UiModule::playClickSound(const std::string& clip, float volume) {
    if (clickSound_ && !clip.empty()) clickSound_(clip, volume);
}

void UiModule::sceneUnloading(Engine&, Scene&) {
    // A finger held across a scene change presses nothing in the next scene.
    pointers_.clear();
    pressedLook_.clear();
    guiBlockers_.clear();
}

// ---- layout -----------------------------------------------------------------------
void UiModule::layoutNow(Engine& e) { layout(e); }

void UiModule::layout(Engine& e) {
    Vec2 win = e.input().screenSize();
    // The negated test catches NaN as well as zero and negative sizes.
    if (!(win.x > 0 && win.y > 0)) win = {1280, 720};
    windowSize_ = win;
    nodes_.clear();
    canvases_.clear();
    roots_.clear();

    for (Canvas* c : Canvas::enabledCanvases()) {
        // The list of enabled canvases is shared between engines, so canvases belonging to another
        // engine are passed over.
        if (c->gameObject().engine() != &e || !c->isActiveAndEnabled()) continue;
        bool nested = false;
        // A canvas with another one above it is laid out as part of that ancestor's subtree;
        // making it a root too would lay it out twice. The ancestor counts whether or not it is
        // enabled.
        for (GameObject* a = c->gameObject().parent(); a && !nested; a = a->parent())
            nested = a->getComponent<Canvas>() != nullptr;
        if (!nested) roots_.push_back(c);
    }
    // Canvases with equal sortOrder go by creation, so the later one lies on top and the result
    // doesn't depend on the order of the enabled list.
    std::stable_sort(roots_.begin(), roots_.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->creationSerial() < b->creationSerial();
    });

    for (Canvas* c : roots_) {
        float s = c->scaleFor(win);
        c->scale_ = s;
        int ci = static_cast<int>(canvases_.size());
        // Must be pushed before visit, which reads the scale from it; end is a placeholder until
        // the subtree's nodes are in.
        canvases_.push_back({c, s, static_cast<int>(nodes_.size()), 0});
        visit(c->gameObject(), -1, ci);
        canvases_.back().end = static_cast<int>(nodes_.size());
    }
}

// Appends g and then its active children to nodes_, resolving the rectangle from the parent's
// node, which is complete by then. parent is an index into nodes_, or -1 for a root canvas.
void UiModule::visit(GameObject& g, int parent, int canvas) {
    Node n;
    n.object = &g;
    n.parent = parent;
    n.canvas = canvas;
    Graphic* graphic = nullptr;
    Modal* modal = nullptr;
    CanvasGroup* group = nullptr;
    Canvas* nestedCanvas = nullptr;
    // One pass over the components; the final classes compare by type, others cast.
    for (const auto& up : g.components()) {
        Component* c = up.get();
        if (!c->alive()) continue;
        const std::type_info& t = typeid(*c);
        if (t == typeid(Transform)) continue;
        // With several graphics on one object the first in component order wins; for the other
        // kinds a later one replaces an earlier one.
        if (t == typeid(RectTransform)) n.rect = static_cast<RectTransform*>(c);
        else if (t == typeid(Image) || t == typeid(Text)) { if (!graphic) graphic = static_cast<Graphic*>(c); }
        else if (t == typeid(Button)) n.button = static_cast<Button*>(c);
        else if (t == typeid(Scrollbar)) n.scrollbar = static_cast<Scrollbar*>(c);
        else if (t == typeid(Modal)) modal = static_cast<Modal*>(c);
        else if (t == typeid(CanvasGroup)) group = static_cast<CanvasGroup*>(c);
        else if (t == typeid(Canvas)) nestedCanvas = static_cast<Canvas*>(c);
        else if (!graphic)
            if (auto* gr = dynamic_cast<Graphic*>(c)) graphic = gr;
    }
    // A switched-off canvas inside another hides its whole subtree.
    if (nestedCanvas && parent >= 0 && !nestedCanvas->isActiveAndEnabled()) return;
    n.graphic = graphic;
    if (modal && modal->isActiveAndEnabled()) n.modal = modal;
    // A disabled button or scrollbar component leaves no handler here, so a tap passes to the next
    // handler up the tree. One that is enabled but has interactable off stays as the handler and
    // swallows the tap.
    if (n.button && !n.button->isActiveAndEnabled()) n.button = nullptr;
    if (n.scrollbar && !n.scrollbar->isActiveAndEnabled()) n.scrollbar = nullptr;

    const Transform& tr = g.transform();
    if (parent < 0) {  // the canvas itself covers the window
        float s = canvases_[static_cast<size_t>(canvas)].scale;
        // The root's pivot is the window's bottom left corner, written in top-left pixels. With a
        // 1280×720 window and scale 2, origin is (0, 720) and the local rectangle is 640×360
        // units.
        n.origin = {0, windowSize_.y};
        n.scale = {s, s};
        n.local = {0, 0, windowSize_.x / s, windowSize_.y / s};
    } else {
        // Refers into nodes_, so it must not be used after the push_back below, which may move the
        // storage.
        const Node& p = nodes_[static_cast<size_t>(parent)];
        n.alpha = p.alpha;
        n.interactable = p.interactable;
        n.raycasts = p.raycasts;
        // These defaults, kept when there is no RectTransform, stretch the object over its parent
        // with a centred pivot.
        Vec2 amin{0, 0}, amax{1, 1}, piv{0.5f, 0.5f}, sd{0, 0};
        if (n.rect) {
            amin = n.rect->anchorMin;
            amax = n.rect->anchorMax;
            piv = n.rect->pivot;
            sd = n.rect->sizeDelta;
        }
        // Has to run before the children are visited, so that changes to the handle count in this
        // same pass.
        if (n.scrollbar) n.scrollbar->placeHandle();
        const Rect& R = p.local;
        // The anchors are fractions of the parent's rectangle. For a parent {-100, -50, 200, 100},
        // anchors (0,0) to (1,1) and sizeDelta (-20, -20), a0 is (-100, -50), a1 is (100, 50) and
        // the size is 180×80. When both anchors are the same point, the size is simply sizeDelta.
        Vec2 a0{R.x + R.width * amin.x, R.y + R.height * amin.y};
        Vec2 a1{R.x + R.width * amax.x, R.y + R.height * amax.y};
        Vec2 size = glm::max((a1 - a0) + sd, Vec2(0, 0));
        Vec3 lp = tr.localPosition();
        Vec2 pos = a0 + (a1 - a0) * piv + Vec2(lp.x, lp.y);
        Vec3 ls = tr.localScale();
        // Local y points up and window y down, hence the minus. A parent origin of (640, 360),
        // scale 2 and pos (10, 20) give (660, 320).
        n.origin = p.origin + Vec2(pos.x * p.scale.x, -pos.y * p.scale.y);
        n.scale = p.scale * Vec2(ls.x, ls.y);
        n.local = {-piv.x * size.x, -piv.y * size.y, size.x, size.y};
    }
    // Group settings combine with what came down from the parent, so a child's group can't switch
    // interaction or raycasts back on below a group that switched them off.
    if (group) {
        n.alpha *= clamp01(group->alpha);
        n.interactable = n.interactable && group->interactable;
        n.raycasts = n.raycasts && group->blocksRaycasts;
    }
    // Origin (660, 320), scale 2 and local {-90, -40, 180, 80} give x from 480 to 840 and y from
    // 240 to 400. A negative scale swaps the corners; min and abs below keep the width and height
    // from going negative, which contains() and drawing rely on.
    float x0 = n.origin.x + n.local.x * n.scale.x, x1 = n.origin.x + (n.local.x + n.local.width) * n.scale.x;
    float y0 = n.origin.y - (n.local.y + n.local.height) * n.scale.y, y1 = n.origin.y - n.local.y * n.scale.y;
    n.screen = {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    if (n.rect) {
        n.rect->screen_ = n.screen;
        n.rect->size_ = {n.local.width, n.local.height};
        Vec3 lp = tr.localPosition();
        n.rect->anchoredPosition = {lp.x, lp.y};  // the inspector shows where it is now
    }
    int self = static_cast<int>(nodes_.size());
    nodes_.push_back(n);
    // Index loop: the children list is not changed by layout, but nodes_ may grow.
    const auto& kids = g.children();
    for (size_t i = 0; i < kids.size(); ++i) {
        GameObject* k = kids[i];
        if (k->activeInHierarchy() && !k->markedForDestroy()) visit(*k, self, canvas);
    }
    // Reached by index because the recursion may have moved nodes_. For a leaf, end is its own
    // index plus one.
    nodes_[static_cast<size_t>(self)].end = static_cast<int>(nodes_.size());
}

// ---- hit-testing --------------------------------------------------------------------
UiModule::Hit UiModule::hitTest(Vec2 p) const {
    // Later canvases, later siblings and children are tested before what they cover. This can run
    // between frames, so graphics and modals are read through their Refs, while the raw button and
    // scrollbar pointers are tested for null and not followed.
    Hit h;
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        Graphic* g = n.graphic.get();
        // Transparency isn't considered: a graphic with zero alpha still takes the tap, though
        // draw skips it.
        if (g && n.raycasts && g->raycastTarget && g->isActiveAndEnabled() && n.screen.contains(p)) {
            h.kind = HitKind::Node;
            h.node = i;
            break;
        }
        // Reaching an open modal means nothing above it took the tap: it stops here.
        if (n.modal && n.raycasts) {
            // The handler stays -1, so a press here reaches no button. If the modal is node 5 and
            // its subtree is 6 to 9, nodes 9 to 6 and the modal's own graphic have had their turn
            // before this point.
            h.kind = HitKind::Blocked;
            h.node = i;
            return h;
        }
    }
    if (h.kind != HitKind::Node) return h;
    // The tap belongs to the nearest button or scrollbar at or above the graphic.
    for (int i = h.node; i >= 0; i = nodes_[static_cast<size_t>(i)].parent) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        if (n.button || n.scrollbar) {
            h.handler = i;
            break;
        }
    }
    return h;
}

bool UiModule::isPointerOverUi(Vec2 p) const {
    Vec2 tl{p.x, windowSize_.y - p.y};
    if (hitTest(tl).kind != HitKind::None) return true;
    for (const Rect& r : guiBlockers_)
        if (r.contains(tl)) return true;
    return false;
}

// Gives an index into the current nodes_, or -1 if the component had no place in the last layout,
// for instance because it was hidden.
int UiModule::nodeOf(const Component* c) const {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (n.button == c || n.scrollbar == c || n.graphic.get() == c || n.rect == c) return static_cast<int>(i);
    }
    return -1;
}

std::optional<Vec2> UiModule::screenPointOf(GameObject& g) {
    Engine* e = g.engine();
    // Each engine's module answers for its own objects only.
    if (!e || e->module<UiModule>() != this || !g.activeInHierarchy()) return std::nullopt;
    // Lays out afresh, so changes made since the last frame count in the answer.
    layout(*e);
    for (const Node& n : nodes_)
        if (n.object == &g) return Vec2{n.screen.x + n.screen.width * 0.5f, n.screen.y + n.screen.height * 0.5f};
    return std::nullopt;
}

// The groups above have the first say, then the widget's own flag. A node with neither button nor
// scrollbar is not interactable.
bool UiModule::effectiveInteractable(const Node& n) const {
    if (!n.interactable) return false;
    if (n.button) return n.button->interactable;
    if (n.scrollbar) return n.scrollbar->interactable;
    return false;
}

// ---- pointers -------------------------------------------------------------------------
void UiModule::press(int id, Vec2 pos) {
    Pointer ptr;
    ptr.id = id;
    ptr.pressPos = ptr.pos = pos;
    Hit h = hitTest(pos);
    if (h.handler >= 0) {
        const Node& n = nodes_[static_cast<size_t>(h.handler)];
        if (effectiveInteractable(n)) {
            if (n.button) {
                // drawnButtons_ comes from the layout before this frame's, so a button that has
                // just appeared under the finger ignores this press. Scrollbars are not held to
                // this test.
                if (std::find(drawnButtons_.begin(), drawnButtons_.end(), n.button) != drawnButtons_.end())
                    ptr.button = n.button;
            } else if (n.scrollbar) {
                ptr.bar = n.scrollbar;
                // Pressing on the bar moves the handle under the finger at once, without waiting
                // for a move.
                drag(*n.scrollbar, n, pos);
            }
        }
    }
    // Drops a leftover pointer with the same id, for example one whose release was never reported;
    // release handles just the first match and relies on ids being unique.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; }),
                    pointers_.end());
    pointers_.push_back(ptr);
    // The immediate-mode GUI hears of the press even if a canvas widget took it.
    guiPointers_.push_back({pos, pos, true, false});
}

void UiModule::move(int id, Vec2 pos) {
    for (Pointer& p : pointers_) {
        if (p.id != id) continue;
        p.pos = pos;
        // The bar was chosen at the press, so dragging goes on when the finger slides off it. It
        // pauses while the bar is absent from the layout.
        if (Scrollbar* bar = p.bar.get()) {
            int i = nodeOf(bar);
            if (i >= 0) drag(*bar, nodes_[static_cast<size_t>(i)], pos);
        }
    }
}

void UiModule::release(Engine& e, int id, Vec2 pos, bool cancelled) {
    for (size_t k = 0; k < pointers_.size(); ++k) {
        if (pointers_[k].id != id) continue;
        // Copied because the erase on the next line destroys the list's element.
        Pointer p = pointers_[k];
        pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(k));
        bool listed = false;
        // GUI pointers carry no id, so the press position identifies them. A press and release
        // within one frame become a single entry, released but no longer held.
        for (GuiPointer& gp : guiPointers_)
            if (gp.held && gp.pressPos == p.pressPos) {  // pressed in this same frame
                gp.pos = pos;
                gp.held = false;
                gp.released = !cancelled;
                listed = true;
            }
        if (!listed) guiPointers_.push_back({p.pressPos, pos, false, !cancelled});
        Button* b = p.button.get();
        if (!b || cancelled) return;
        Hit h = hitTest(pos);
        // A click needs the release to land on the button that took the press, and that button to
        // be interactable still at this moment.
        if (h.handler >= 0 && nodes_[static_cast<size_t>(h.handler)].button == b &&
            effectiveInteractable(nodes_[static_cast<size_t>(h.handler)])) {
            // The operations run inside this call and may change the tree, so h and the node
            // indices must not be used after it. Laying out at once gives the remaining touches of
            // this frame the new panels to hit.
            b->click();
            layoutDirty_ = true;
            layout(e);  // the click may have opened or closed panels
        }
        return;
    }
}

void UiModule::drag(Scrollbar& bar, const Node& n, Vec2 pos) {
    bool horizontal = bar.direction == ScrollDirection::LeftToRight || bar.direction == ScrollDirection::RightToLeft;
    float len = horizontal ? n.screen.width : n.screen.height;
    float handle = len * clamp01(bar.size);
    float free = len - handle;
    // A handle that fills the bar has nowhere to travel, and the division below would be by zero.
    if (free <= 0) return;
    // Along the bar from its start, with the handle's centre under the finger.
    float along = horizontal ? pos.x - n.screen.x : n.screen.y + n.screen.height - pos.y;
    // With a bar 200 pixels long and size 0.25 the handle is 50 and the free travel 150, so a
    // finger at 100 gives (100 - 25) / 150 = 0.5. Near the ends v leaves 0..1 and goes to setValue
    // as it is.
    float v = (along - handle * 0.5f) / free;
    if (bar.direction == ScrollDirection::RightToLeft || bar.direction == ScrollDirection::TopToBottom) v = 1 - v;
    float before = bar.value;
    bar.setValue(v);
    // Compares what setValue kept, so a drag that leaves the value unchanged costs no second
    // layout.
    layoutDirty_ = layoutDirty_ || bar.value != before;  // the handle moves
}

void UiModule::handlePointers(Engine& e) {
    Input& in = e.input();
    const float h = windowSize_.y;
    auto tl = [h](Vec2 p) { return Vec2{p.x, h - p.y}; };
    guiPointers_.clear();
    // The mouse is pointer -1; touches keep their finger ids. A mouse press where a
    // finger came down this frame is that finger again (touch screens and the phone
    // identity report both): one tap must not click twice.
    Vec2 mouse = tl(in.mousePosition());
    bool echo = false;
    for (const Touch& t : in.touches())
        echo = echo || (t.phase == TouchPhase::Began && glm::length(tl(t.position) - mouse) < 1.5f);
    if (in.getMouseButtonDown(0) && !echo) press(-1, mouse);
    // After a skipped echo press there is no pointer -1 from it, so the matching move and release
    // find nothing to act on.
    if (in.getMouseButton(0)) move(-1, mouse);
    if (in.getMouseButtonUp(0)) release(e, -1, mouse, false);
    for (const Touch& t : in.touches()) {
        Vec2 p = tl(t.position);
        switch (t.phase) {
        case TouchPhase::Began: press(t.fingerId, p); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: move(t.fingerId, p); break;
        case TouchPhase::Ended: release(e, t.fingerId, p, false); break;
        case TouchPhase::Canceled: release(e, t.fingerId, p, true); break;
        }
    }
    // Held pointers keep their place in the GUI's view of this frame.
    for (const Pointer& p : pointers_) {
        bool listed = false;
        for (const GuiPointer& gp : guiPointers_) listed = listed || (gp.held && gp.pressPos == p.pressPos);
        if (!listed) guiPointers_.push_back({p.pressPos, p.pos, true, false});
    }
    // The pressed look: held, and the finger still over the same button.
    for (auto& r : pressedLook_)
        if (Button* b = r.get()) b->pressed_ = false;
    pressedLook_.clear();
    for (const Pointer& p : pointers_) {
        Button* b = p.button.get();
        if (!b) continue;
        // Tested anew each frame: sliding off the button drops the pressed look and sliding back
        // restores it, because the pointer keeps its button until release.
        Hit hit = hitTest(p.pos);
        if (hit.handler >= 0 && nodes_[static_cast<size_t>(hit.handler)].button == b) {
            b->pressed_ = true;
            pressedLook_.emplace_back(b);
        }
    }
}

// ---- the frame -------------------------------------------------------------------------
void UiModule::lateFrame(Engine& e) {
    auto& pops = PopIn::active();
    for (size_t i = 0; i < pops.size();) {
        PopIn* p = pops[i].get();
        if (!p) {
            pops.erase(pops.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The list of running pop-ins is shared between engines; stepping another engine's would
        // advance it twice.
        if (p->gameObject().engine() == &e) {
            p->step();
            if (!p->playing()) {
                pops.erase(pops.begin() + static_cast<std::ptrdiff_t>(i));
                // Skips the increment, since the erase has moved the next entry to index i.
                continue;
            }
        }
        ++i;
    }
    // Must come before layout, which replaces nodes_; until then the nodes are those of the
    // previous layout.
    drawnButtons_.clear();
    for (const Node& n : nodes_)
        if (n.button) drawnButtons_.push_back(n.button);
    layout(e);
    // Cleared after the first layout, so that a second one runs only if a click or a moved
    // scrollbar asks for it.
    layoutDirty_ = false;
    handlePointers(e);
    if (layoutDirty_) layout(e);
    draw();
    runGui(e);
    submitted_.clear();
    // lists_ does not shrink when canvases go away, so the count comes from canvases_; the lists
    // beyond it are left over from earlier frames.
    for (size_t i = 0; i < canvases_.size(); ++i) submitted_.push_back(lists_[i].get());
    submitted_.push_back(guiList_.get());
    if (submit_) {
        for (size_t i = 0; i < canvases_.size(); ++i)
            if (!lists_[i]->commands.empty()) submit_(*lists_[i], canvases_[i].canvas->sortOrder);
        if (!guiList_->commands.empty()) submit_(*guiList_, kGuiSortOrder);
    }
    // A dimmed view behind a panel need not be drawn at full rate, nor under it.
    if (dimsWorld_)
        if (auto* target = e.module<OverlayTarget>()) {
            target->dimWorld();
            if (submit_) target->coverWindow(covered_);  // (only lists drawn cover anything)
        }
}

void UiModule::draw() {
    while (lists_.size() < canvases_.size()) lists_.push_back(std::make_unique<DrawList2D>());
    dimsWorld_ = false;
    covered_ = {};
    // The state tints of the buttons' graphics.
    stateTint_.clear();
    // Gathered before painting because a button's graphic may sit on another node than the button.
    // Disabled takes precedence over pressed, and pressed over normal.
    for (const Node& n : nodes_) {
        if (!n.button) continue;
        Graphic* g = n.button->graphic();
        if (!g) continue;
        const Button& b = *n.button;
        stateTint_[g] = !effectiveInteractable(n) ? b.disabledColor : b.pressed_ ? b.pressedColor : b.normalColor;
    }
    for (size_t ci = 0; ci < canvases_.size(); ++ci) {
        const CanvasFrame& cf = canvases_[ci];
        DrawList2D& list = *lists_[ci];
        list.clear();
        UiPaint paint{list, textures_, fonts_, cf.scale, {1, 1}};
        // A held button and everything on it shrink about its centre. Only the
        // picture: taps still hit the rest-size rectangles.
        struct Squash {
            int end;
            Vec2 centre;
            float factor;
        };
        Squash squash{-1, {0, 0}, 1};
        for (int i = cf.first; i < cf.end; ++i) {
            const Node& n = nodes_[static_cast<size_t>(i)];
            // The effect lasts for the button's subtree: if the button is node 4 and its end is 7,
            // nodes 4 to 6 shrink and node 7 is back at full size. A pressed button inside a
            // shrinking one does not start a second squash.
            if (i >= squash.end) squash = {-1, {0, 0}, 1};
            if (squash.end < 0 && n.button && n.button->pressed_ && n.button->pressedScale != 1) {
                squash = {n.end, {n.screen.x + n.screen.width * 0.5f, n.screen.y + n.screen.height * 0.5f},
                          n.button->pressedScale};
            }
            Rect r = n.screen;
            if (squash.end >= 0) {
                float f = squash.factor;
                // With the centre at x = 200 and factor 0.9, a rectangle at x = 100 and 80 wide
                // moves to 110 and becomes 72 wide.
                r = {squash.centre.x + (r.x - squash.centre.x) * f, squash.centre.y + (r.y - squash.centre.y) * f,
                     r.width * f, r.height * f};
            }
            Graphic* g = n.graphic.get();
            if (g && !g->isActiveAndEnabled()) g = nullptr;
            Color tint{};
            if (g) {
                tint = g->color;
                if (auto it = stateTint_.find(g); it != stateTint_.end())
                    tint = {tint.r * it->second.r, tint.g * it->second.g, tint.b * it->second.b, tint.a * it->second.a};
                tint.a *= n.alpha * clamp01(g->alpha());
                // The scale relative to the canvas, whose own scale paint already carries: a node
                // at 3 on a canvas at 2 gets 1.5.
                paint.localScale = n.scale / cf.scale * squash.factor;
            }
            if (const Modal* m = n.modal.get(); m && m->dimColor.a > 0) {
                // The dimming enters the list at the modal's own place, so it darkens what was
                // painted before and leaves the modal's panel and later nodes bright.
                Color d = m->dimColor;
                d.a *= n.alpha;
                // Not under the modal's own opaque panel: a full window of blending saved.
                Rect covered = g && tint.a > 0 ? g->coveredRect(paint, r, tint) : Rect{};
                addRectAround(list, {0, 0, windowSize_.x, windowSize_.y}, covered, d);
                dimsWorld_ = true;
                // The panel of the modal drawn last is over everything drawn before it.
                covered_ = covered;
            }
            // Stands after the modal's dimming, so a modal with no visible graphic of its own
            // still dims the window.
            if (!g || tint.a <= 0) continue;
            g->draw(paint, r, tint);
        }
    }
}

}  // namespace bb
