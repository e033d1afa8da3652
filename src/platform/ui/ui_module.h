// The UI module: lays the canvases out, turns taps into button clicks, runs the
// immediate-mode GUI and builds the draw lists the renderer draws over the 3D view.
//
// Per frame, in lateFrame (after every script's update and lateUpdate):
//   1. pop-in animations step
//   2. layout of every enabled root canvas, lowest sortOrder first
//   3. pointer presses and releases of this frame (mouse button 0 and touches, from
//      Input) are hit-tested top-down; a release on the button that took the press
//      is a click (its operations run now); a modal blocks everything under it
//   4. after a click, layout again (the click may show and hide panels)
//   5. the draw lists: one per canvas, then the immediate-mode GUI's (onGUI)
// Then each list goes to the draw target (the renderer keeps copies until the next
// frame begins, so it draws them in its render hook); while a modal's dimming covers
// the view, the 2D drawing interface hears of it (OverlayTarget::dimWorld).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw2d.h"
#include "platform/engine.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_textures.h"
#include "platform/ui/widgets.h"

namespace bb {

class UiModule final : public EngineModule {
public:
    UiModule();
    ~UiModule() override;
    const char* moduleName() const override { return "ui"; }
    void lateFrame(Engine& e) override;
    void sceneUnloading(Engine& e, Scene& s) override;

    // ---- the renderer ------------------------------------------------------------
    // factory: makes the UI's textures (nullptr: a stand-in that keeps nothing).
    // submit: called at the end of lateFrame once per list, back to front, with the
    // list's sort order (its canvas's; the immediate-mode GUI's is kGuiSortOrder).
    using Submit = std::function<void(const DrawList2D& list, int sortOrder)>;
    static constexpr int kGuiSortOrder = 1 << 30;
    void setDrawTarget(TextureFactory* factory, Submit submit = {});
    // This frame's lists, back to front (the last is the immediate-mode GUI's).
    const std::vector<const DrawList2D*>& drawLists() const { return submitted_; }

    // ---- queries ---------------------------------------------------------------------
    // The centre of a widget as laid out now, in window pixels from the top left;
    // none when it is not active on an enabled canvas. The headless runner taps
    // there for "click PATH" (through AutomationHooks).
    std::optional<Vec2> screenPointOf(GameObject& g);
    // True when a tap at p would land on the UI (a raycast target, a modal's cover,
    // an immediate-mode box or button), so the 3D tap handling should leave it alone.
    // p is as Input reports touches and the mouse: pixels, origin bottom left.
    bool isPointerOverUi(Vec2 p) const;
    Vec2 windowSize() const { return windowSize_; }

    // Lays every canvas out now (the runner, tests).
    void layoutNow(Engine& e);

    // ---- sound ---------------------------------------------------------------------
    // The audio module plays a button's click sound by clip name.
    using ClickSoundPlayer = std::function<void(const std::string& clip, float volume)>;
    void setClickSoundPlayer(ClickSoundPlayer f) { clickSound_ = std::move(f); }
    void playClickSound(const std::string& clip, float volume);

    UiTextures& textures() { return textures_; }
    FontLibrary& fonts() { return fonts_; }
    size_t nodeCount() const { return nodes_.size(); }

    // One frame's pointer for the immediate-mode GUI (window pixels, origin top left).
    struct GuiPointer {
        Vec2 pressPos, pos;
        bool held = false, released = false;
    };
    const std::vector<GuiPointer>& guiPointers() const { return guiPointers_; }
    // An immediate-mode control's area: taps there count as on the UI next frame.
    void addGuiBlocker(Rect r) { guiBlockersNext_.push_back(r); }

private:
    struct Node {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        // Refs: hit tests also run between frames (isPointerOverUi), after the end
        // of a frame may have freed what they point at.
        Ref<Graphic> graphic;
        Button* button = nullptr;
        Scrollbar* scrollbar = nullptr;
        Ref<Modal> modal;
        Rect screen;           // window pixels, origin top left
        Vec2 origin{0, 0};     // the pivot, window pixels
        Vec2 scale{1, 1};      // window pixels per local unit
        Rect local;            // own rectangle from the pivot, local units, y up
        float alpha = 1;
        bool interactable = true, raycasts = true;
        int parent = -1;
        int end = 0;  // one past the last node of the subtree
        int canvas = 0;
    };
    struct CanvasFrame {
        Canvas* canvas;
        float scale;
        int first, end;  // node range
    };
    struct Pointer {
        int id = 0;
        Vec2 pressPos, pos;
        Ref<Button> button;
        Ref<Scrollbar> bar;
    };
    enum class HitKind { None, Blocked, Node };
    struct Hit {
        HitKind kind = HitKind::None;
        int node = -1;     // the graphic hit
        int handler = -1;  // the node with the button or scrollbar it belongs to
    };

    void layout(Engine& e);
    void visit(GameObject& g, int parent, int canvas);
    Hit hitTest(Vec2 topLeft) const;
    void handlePointers(Engine& e);
    void press(int id, Vec2 pos);
    void move(int id, Vec2 pos);
    void release(Engine& e, int id, Vec2 pos, bool cancelled);
    void drag(Scrollbar& bar, const Node& n, Vec2 pos);
    bool effectiveInteractable(const Node& n) const;
    int nodeOf(const Component* c) const;
    void draw();
    void runGui(Engine& e);
    Vec2 windowSize_{1280, 720};
    struct Hooks;
    std::unique_ptr<Hooks> hooks_;

    UiTextures textures_;
    FontLibrary fonts_;
    Submit submit_;
    ClickSoundPlayer clickSound_;

    std::vector<Node> nodes_;
    std::vector<CanvasFrame> canvases_;
    std::vector<Canvas*> roots_;
    std::vector<Pointer> pointers_;
    std::vector<Ref<Button>> pressedLook_;
    // The buttons of the last frame drawn: a press reaches only what was on screen
    // when the finger came down, not a panel that the same frame opened under it.
    std::vector<const Button*> drawnButtons_;
    std::unordered_map<Graphic*, Color> stateTint_;
    bool dimsWorld_ = false;  // a modal's dimming covers the view this frame
    std::vector<std::unique_ptr<DrawList2D>> lists_;
    std::unique_ptr<DrawList2D> guiList_;
    std::vector<const DrawList2D*> submitted_;
    Rect covered_;  // the window pixels this frame's last modal panel paints opaquely
    std::vector<GuiPointer> guiPointers_;
    std::vector<Rect> guiBlockers_, guiBlockersNext_;
    bool layoutDirty_ = false;

    friend class GUI;
    friend struct GuiPass;
};

// The running engine's UI module, or nullptr.
UiModule* uiModule(Engine& e);
// False when the engine has no UI module.
bool isPointerOverUi(Engine& e, Vec2 inputPoint);

}  // namespace bb
