/*
 * Draws an ImGui window with the running scenes' object trees and an editor for the selected
 * object, and writes edits straight into the live objects. SDL events fill ImGui's keys, text and
 * wheel as they arrive, while lateFrame polls the pointer, builds the window and turns ImGui's
 * output into a 2D list for the renderer. Fields are edited through their reflection codecs, so a
 * registered class needs no code here. The overlay has its own ImGui context, which must be
 * current around each ImGui call and is swapped back afterwards in the constructor and lateFrame.
 */
#include "platform/devtools/debug_overlay.h"

#if BB_INSPECTOR

#include <SDL2/SDL.h>          // Required for: typed text and editing keys from the window
#include <imgui.h>             // Required for: the overlay itself
#include <imgui_stdlib.h>      // Required for: InputText on std::string

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/render/renderer.h"

namespace bb {

namespace {
// Object paths typed into reference fields name objects of the running scenes.
std::string resolveRefs(ReadContext& ctx, Engine& engine) {
    // Reading a reference only queues its path in the context; this second step looks the object
    // up and assigns it. It stops at the first failure and returns its message, and an empty
    // string means that all were assigned.
    for (PendingRef& p : ctx.refs) {
        GameObject* g = engine.find(p.path);
        if (!g) return "no object at path \"" + p.path + "\"";
        std::string err = p.assign(g);
        if (!err.empty()) return err;
    }
    return {};
}
}  // namespace

// Holds all state behind the public class, which keeps ImGui and SDL types out of its methods. Its
// address is also the user data of the SDL event watch, so it must stay put while the watch is
// installed.
struct DebugOverlay::Impl {
    Impl(Engine& e, Renderer& r) : engine(e), renderer(r) {}

    Engine& engine;
    Renderer& renderer;
    ImGuiContext* context = nullptr;
    TextureId font;
    bool visible = false;
    // True only if the event watch was added, so the destructor knows whether there is one to
    // remove.
    bool watching = false;
    // Read through get() and checked for null at each use, as the object may go away while
    // selected.
    Ref<GameObject> selected;
    // Refilled on each visible frame; clearing it instead of making a new one lets its storage be
    // reused.
    DrawList2D list;

    static int SDLCALL onEvent(void* self, SDL_Event* e);
    void handleEvent(const SDL_Event& e);
    void frame();
    void drawTree(GameObject* g);
    void drawObject(GameObject& g);
    void drawComponent(Component& c);
    bool editValue(const char* label, const FieldCodec* codec, void* addr, Component& owner, int depth);
    void toDrawList();
};

// ---- input -------------------------------------------------------------------------

int SDLCALL DebugOverlay::Impl::onEvent(void* self, SDL_Event* e) {
    // A watch sees events without taking them off SDL's queue, so the game still gets them. SDL
    // ignores the value returned here.
    static_cast<Impl*>(self)->handleEvent(*e);
    return 0;
}

void DebugOverlay::Impl::handleEvent(const SDL_Event& e) {
    if (!visible) return;
    // SDL calls this outside frame(), when another context or none may be current.
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int sc = e.key.keysym.scancode;
        // KeysDown is indexed by SDL scancode, which works because the constructor fills KeyMap
        // with the same codes. The bounds check guards the fixed-size array.
        if (sc >= 0 && sc < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[sc] = e.type == SDL_KEYDOWN;
        SDL_Keymod m = SDL_GetModState();
        io.KeyShift = (m & KMOD_SHIFT) != 0;
        io.KeyCtrl = (m & KMOD_CTRL) != 0;
        io.KeyAlt = (m & KMOD_ALT) != 0;
        io.KeySuper = (m & KMOD_GUI) != 0;
        break;
    }
    // Typed characters come from text events and not from key codes, so keyboard layout and
    // composed characters are respected.
    case SDL_TEXTINPUT: io.AddInputCharactersUTF8(e.text.text); break;
    case SDL_MOUSEWHEEL:
        // Added up, because several wheel events may arrive before the next ImGui frame uses them.
        io.MouseWheel += static_cast<float>(e.wheel.y);
        io.MouseWheelH += static_cast<float>(e.wheel.x);
        break;
    default: break;
    }
}

// ---- fields ----------------------------------------------------------------------

bool DebugOverlay::Impl::editValue(const char* label, const FieldCodec* codec, void* addr, Component& owner, int depth) {
    if (!codec || !addr) return false;
    switch (codec->kind()) {
    case FieldKind::Bool: return ImGui::Checkbox(label, static_cast<bool*>(addr));
    case FieldKind::Int: return ImGui::DragInt(label, static_cast<int*>(addr));
    case FieldKind::Float: return ImGui::DragFloat(label, static_cast<float*>(addr), 0.02f);
    case FieldKind::Double: return ImGui::InputDouble(label, static_cast<double*>(addr));
    case FieldKind::String: return ImGui::InputText(label, static_cast<std::string*>(addr));
    // The vector cases pass the address of the first component and rely on the rest following it
    // as adjacent floats.
    case FieldKind::Vec2: return ImGui::DragFloat2(label, &static_cast<Vec2*>(addr)->x, 0.02f);
    case FieldKind::Vec3: return ImGui::DragFloat3(label, &static_cast<Vec3*>(addr)->x, 0.02f);
    case FieldKind::Vec4: return ImGui::DragFloat4(label, &static_cast<Vec4*>(addr)->x, 0.02f);
    case FieldKind::Rect: return ImGui::DragFloat4(label, &static_cast<Rect*>(addr)->x, 0.5f);
    case FieldKind::Color: return ImGui::ColorEdit4(label, &static_cast<Color*>(addr)->r);
    case FieldKind::Quat: {
        Quat* q = static_cast<Quat*>(addr);
        Vec3 e = toEulerDegrees(*q);
        // Without an edit the quaternion is left alone; writing it back each frame would let
        // rounding from the Euler conversion creep in.
        if (!ImGui::DragFloat3(label, &e.x, 0.5f)) return false;
        *q = eulerDegrees(e);
        return true;
    }
    case FieldKind::Enum: {
        nlohmann::json j;
        // The value goes through JSON both ways because the codec, not this code, knows how the
        // enum is stored. A number the codec rejects counts as no change.
        codec->write(addr, j);
        int v = j.is_number_integer() ? j.get<int>() : 0;
        if (!ImGui::InputInt(label, &v)) return false;
        ReadContext ctx;
        ctx.engine = &engine;
        return codec->read(addr, nlohmann::json(v), ctx, "").empty();
    }
    case FieldKind::List: {
        size_t n = codec->size(addr);
        // Fields start at depth 0, so lists open down to depth 6; at depth 7 only the item count
        // is shown. This bounds the nesting of the widgets.
        if (depth > 6) {
            ImGui::Text("%s: %zu items", label, n);
            return false;
        }
        bool changed = false;
        // The label alone is the node's ID and the count is just display text, so the node stays
        // open when the count changes.
        if (ImGui::TreeNode(label, "%s [%zu]", label, n)) {
            for (size_t i = 0; i < n; ++i) {
                std::string l = "[" + std::to_string(i) + "]";
                ImGui::PushID(static_cast<int>(i));
                // The |= always evaluates its right side, so the remaining elements are still
                // drawn after one has changed.
                changed |= editValue(l.c_str(), codec->element(), codec->at(addr, i), owner, depth + 1);
                ImGui::PopID();
            }
            ImGui::TreePop();
        }
        return changed;
    }
    case FieldKind::Record: {
        const RecordInfo* r = codec->record();
        if (!r || depth > 6) return false;
        bool changed = false;
        if (ImGui::TreeNode(label)) {
            for (const FieldInfo& f : r->fields) {
                ImGui::PushID(f.name.c_str());
                changed |= editValue(f.name.c_str(), f.codec, f.address(addr), owner, depth + 1);
                ImGui::PopID();
            }
            ImGui::TreePop();
        }
        return changed;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::Asset: {
        // Shown as written in scene files (an object path or an asset name); a new
        // text is read by the field's own codec when Enter is pressed.
        nlohmann::json j;
        codec->write(addr, j);
        // A null reference shows as empty text, and a value that is neither string nor null shows
        // as its JSON.
        std::string edit = j.is_string() ? j.get<std::string>() : (j.is_null() ? std::string() : j.dump());
        // The text is rebuilt from the field each frame, but ImGui keeps its own buffer while the
        // box is being edited, so typing is not lost.
        if (!ImGui::InputText(label, &edit, ImGuiInputTextFlags_EnterReturnsTrue)) return false;
        ReadContext ctx;
        ctx.engine = &engine;
        ctx.owner = &owner.gameObject();
        // Emptied text is passed as JSON null, not as an empty path.
        std::string err = codec->read(addr, edit.empty() ? nlohmann::json() : nlohmann::json(edit), ctx, "");
        if (err.empty()) err = resolveRefs(ctx, engine);
        if (!err.empty()) logf("inspector: {}.{}: {}", owner.classInfo() ? owner.classInfo()->name : "?", label, err);
        return err.empty();
    }
    case FieldKind::Binding: {
        // Bindings are display only and never report a change.
        const auto* b = static_cast<const OpBinding*>(addr);
        ImGui::Text("%s: %s", label, b->description.empty() ? "(none)" : b->description.c_str());
        return false;
    }
    }
    return false;
}

// ---- panels ----------------------------------------------------------------------

void DebugOverlay::Impl::drawTree(GameObject* g) {
    // Objects waiting to be destroyed are skipped together with their children.
    if (!g || g->markedForDestroy()) return;
    // With OpenOnArrow a click on the name selects the object without unfolding it.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (g->children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected.get() == g) flags |= ImGuiTreeNodeFlags_Selected;
    if (!g->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1));
    // The object's address serves as the ID, so siblings with the same name keep separate open
    // states.
    bool open = ImGui::TreeNodeEx(static_cast<void*>(g), flags, "%s", g->name().c_str());
    if (!g->activeInHierarchy()) ImGui::PopStyleColor();
    // Asks about the last item drawn, so it must come before the children are drawn.
    if (ImGui::IsItemClicked()) selected = g;
    if (open) {
        // Copy: a click may change the hierarchy through an edit next frame, not now.
        for (size_t i = 0; i < g->children().size(); ++i) drawTree(g->children()[i]);
        ImGui::TreePop();
    }
}

void DebugOverlay::Impl::drawComponent(Component& c) {
    const ClassInfo* info = c.classInfo();
    std::string title = info ? info->name : "(unregistered component)";
    // Keeps the widgets of two components of the same class apart, since their labels are
    // identical.
    ImGui::PushID(static_cast<void*>(&c));
    bool enabled = c.enabled();
    if (ImGui::Checkbox("##enabled", &enabled)) c.setEnabled(enabled);
    ImGui::SameLine();
    // The header is tested first so that an unregistered component still gets its title; its
    // fields are skipped for lack of class info.
    if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen) && info) {
        void* self = static_cast<void*>(&c);
        for (const FieldInfo& f : info->fields) {
            ImGui::PushID(f.name.c_str());
            // The result can be dropped because the edit is already in the component's memory.
            editValue(f.name.c_str(), f.codec, f.address(self), c, 0);
            ImGui::PopID();
        }
        if (info->fields.empty()) ImGui::TextDisabled("no fields");
    }
    ImGui::PopID();
}

void DebugOverlay::Impl::drawObject(GameObject& g) {
    // Name, active state, tag and layer are edited as copies and go back through the setters, so
    // the object handles each change itself.
    std::string name = g.name();
    if (ImGui::InputText("name", &name)) g.setName(name);
    bool active = g.activeSelf();
    if (ImGui::Checkbox("active", &active)) g.setActive(active);
    std::string tag = g.tag();
    if (ImGui::InputText("tag", &tag)) g.setTag(tag);
    int layer = g.layer();
    // Held to the range 0 to 31: typing 40 gives 31, and stepping below 0 stays at 0.
    if (ImGui::InputInt("layer", &layer)) g.setLayer(std::clamp(layer, 0, 31));
    Transform& t = g.transform();
    if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
        Vec3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
        if (ImGui::DragFloat3("position", &p.x, 0.02f)) t.setLocalPosition(p);
        if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t.setLocalEulerAngles(e);
        if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t.setLocalScale(s);
    }
    for (const auto& c : g.components()) {
        // The transform has its own section above, where edits go through its setters, so it is
        // not listed twice.
        if (c.get() == &t || !c->alive()) continue;
        drawComponent(*c);
    }
}

// Runs one ImGui frame in a fixed order: input state before NewFrame, widgets next, then Render,
// whose draw data toDrawList reads.
void DebugOverlay::Impl::frame() {
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    Vec2 size = renderer.windowSize();
    io.DisplaySize = ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f));
    // ImGui needs a time step above zero. Unscaled time keeps the overlay responsive when game
    // time is slowed or stopped.
    io.DeltaTime = std::max(engine.time().unscaledDeltaTime(), 1e-4f);
    // The pointer as the game sees it (bottom-left origin), turned to ImGui's top left.
    const Input& in = engine.input();
    Vec2 m = in.mousePosition();
    // In a window 720 high, a pointer at y 700 from the bottom becomes 20 from the top.
    io.MousePos = ImVec2(m.x, size.y - m.y);
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = in.getMouseButton(b);

    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    // The height is the window's less 16, within 200 to 560: a 720 window gives 560, a 400 window
    // gives 384. It applies only at first use, so a resize by hand lasts for the run.
    ImGui::SetNextWindowSize(ImVec2(420, std::clamp(size.y - 16, 200.0f, 560.0f)), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("DebugOverlay (F1)")) {
        // The floor on the time step avoids a division by zero and caps the shown rate at 10000
        // fps.
        ImGui::Text("%.1f fps, %d draw calls, 3D at %.0f %%", 1.0f / std::max(engine.time().unscaledDeltaTime(), 1e-4f),
                    renderer.lastFrame().drawCalls, renderer.lastFrame().renderScale * 100);
        if (renderer.frameCap() > 0)
            ImGui::Text("capped at %.0f fps, running at %.1f", renderer.frameCap(), renderer.measuredFrameRate());
        else
            ImGui::Text("not capped, running at %.1f fps", renderer.measuredFrameRate());
        // The tree takes 40 % of the height left under the text lines, and the object panel gets
        // the rest.
        ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.4f), true);
        if (Scene* s = engine.activeScene()) {
            if (ImGui::TreeNodeEx(s->name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                for (size_t i = 0; i < s->roots().size(); ++i) drawTree(s->roots()[i]);
                ImGui::TreePop();
            }
        }
        Scene& kept = engine.persistentScene();
        if (!kept.roots().empty() && ImGui::TreeNode("kept across scenes")) {
            for (size_t i = 0; i < kept.roots().size(); ++i) drawTree(kept.roots()[i]);
            ImGui::TreePop();
        }
        ImGui::EndChild();
        ImGui::BeginChild("object");
        if (GameObject* g = selected.get()) drawObject(*g);
        else ImGui::TextDisabled("select an object in the tree");
        ImGui::EndChild();
    }
    // End is due even when Begin returned false for a collapsed window, as EndChild is after
    // BeginChild.
    ImGui::End();
    ImGui::Render();
    toDrawList();
    renderer.submitOverlay(list, INT_MAX);  // above every canvas
}

void DebugOverlay::Impl::toDrawList() {
    list.clear();
    ImDrawData* dd = ImGui::GetDrawData();
    if (!dd) return;
    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* cl = dd->CmdLists[n];
        // ImGui numbers vertices from 0 in each of its lists, while all share one array here. If
        // the first list has 100 vertices, index 5 of the second becomes 105, plus the command's
        // own VtxOffset.
        uint32_t base = static_cast<uint32_t>(list.vertices.size());
        for (const ImDrawVert& v : cl->VtxBuffer) {
            // ImGui packs colours as R, G, B, A from the lowest byte up.
            list.vertices.push_back({v.pos.x, v.pos.y, v.uv.x, v.uv.y, uint8_t(v.col), uint8_t(v.col >> 8),
                                     uint8_t(v.col >> 16), uint8_t(v.col >> 24)});
        }
        for (const ImDrawCmd& c : cl->CmdBuffer) {
            if (c.UserCallback || c.ElemCount == 0) continue;
            DrawCommand2D d;
            // Undoes the widening done in the constructor, where the texture's id was stored in
            // ImGui's pointer-sized handle.
            d.texture = TextureId{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(c.TextureId))};
            d.firstIndex = static_cast<uint32_t>(list.indices.size());
            d.indexCount = c.ElemCount;
            d.clip = true;
            // ImGui gives two corners, the draw list takes a corner and a size: (10, 20, 110, 70)
            // becomes (10, 20, 100, 50).
            d.clipRect = {c.ClipRect.x, c.ClipRect.y, c.ClipRect.z - c.ClipRect.x, c.ClipRect.w - c.ClipRect.y};
            for (unsigned i = 0; i < c.ElemCount; ++i)
                list.indices.push_back(base + c.VtxOffset + cl->IdxBuffer[static_cast<int>(c.IdxOffset + i)]);
            list.commands.push_back(d);
        }
    }
}

// =============================================================================

DebugOverlay::DebugOverlay(Engine& engine, Renderer& renderer) : impl_(std::make_unique<Impl>(engine, renderer)) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    impl_->context = ImGui::CreateContext();
    // CreateContext does not switch when another context is already current, so the switch is made
    // here and undone at the end.
    ImGui::SetCurrentContext(impl_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file written beside the game
    io.LogFilename = nullptr;
    io.BackendPlatformName = "brightbell";
    io.BackendRendererName = "brightbell";
    // Tells ImGui that VtxOffset is honoured, as toDrawList does, so large lists can exceed the
    // reach of 16-bit indices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    const int keys[][2] = {{ImGuiKey_Tab, SDL_SCANCODE_TAB},        {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
                           {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
                           {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},   {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
                           {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}, {ImGuiKey_Home, SDL_SCANCODE_HOME},
                           {ImGuiKey_End, SDL_SCANCODE_END},         {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
                           {ImGuiKey_Delete, SDL_SCANCODE_DELETE},   {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
                           {ImGuiKey_Space, SDL_SCANCODE_SPACE},     {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
                           {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},   {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
                           {ImGuiKey_A, SDL_SCANCODE_A},             {ImGuiKey_C, SDL_SCANCODE_C},
                           {ImGuiKey_V, SDL_SCANCODE_V},             {ImGuiKey_X, SDL_SCANCODE_X},
                           {ImGuiKey_Y, SDL_SCANCODE_Y},             {ImGuiKey_Z, SDL_SCANCODE_Z}};
    for (const auto& k : keys) io.KeyMap[k[0]] = k[1];
    ImGui::StyleColorsDark();
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    // Builds the font atlas, which must exist before the first NewFrame. The pixels belong to the
    // atlas and are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    impl_->font = renderer.textures().create(w, h, px, true);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(impl_->font.id)));
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_AddEventWatch(&Impl::onEvent, impl_.get());
        impl_->watching = true;
    }
    ImGui::SetCurrentContext(previous);
}

DebugOverlay::~DebugOverlay() {
    // Must name the same function and pointer as when added, and come before Impl is freed, or SDL
    // would call into dead memory.
    if (impl_->watching) SDL_DelEventWatch(&Impl::onEvent, impl_.get());
    // The font texture goes with the renderer, which may already be gone (modules
    // are freed in the order they were added).
    ImGui::DestroyContext(impl_->context);
}

void DebugOverlay::lateFrame(Engine& engine) {
    // Checked before the visibility test, so the key can also open a hidden overlay.
    if (engine.input().getKeyDown("f1")) setVisible(!impl_->visible);
    if (!impl_->visible) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    impl_->frame();
    ImGui::SetCurrentContext(previous);
}

void DebugOverlay::sceneUnloading(Engine&, Scene& s) {
    // Drops the selection only if it belongs to the scene being unloaded; a kept object stays
    // selected.
    GameObject* g = impl_->selected.get();
    if (g && g->scene() == &s) impl_->selected = nullptr;
}

bool DebugOverlay::visible() const { return impl_->visible; }

void DebugOverlay::setVisible(bool on) {
    // Setting the same state again does nothing, so the log gets one line per real change.
    if (on == impl_->visible) return;
    impl_->visible = on;
    logLine(on ? "inspector: open" : "inspector: closed");
}

GameObject* DebugOverlay::selected() const { return impl_->selected.get(); }
void DebugOverlay::select(GameObject* g) { impl_->selected = g; }

// Sets a field from JSON without any widget, by the same read and resolve steps as a typed
// reference. Returns an empty string on success, otherwise the message; references are resolved
// only if the read succeeded.
std::string DebugOverlay::applyFieldJson(Component& c, const FieldInfo& f, const nlohmann::json& value) {
    ReadContext ctx;
    ctx.engine = &c.engine();
    ctx.owner = &c.gameObject();
    void* addr = f.address(static_cast<void*>(&c));
    std::string err = f.codec->read(addr, value, ctx, "/" + f.name);
    return err.empty() ? resolveRefs(ctx, c.engine()) : err;
}

}  // namespace bb

#endif  // BB_INSPECTOR
