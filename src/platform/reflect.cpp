/*
 * Converts component fields to and from JSON, and keeps the registry of classes that describe
 * those fields. Each field is handled as an untyped address paired with a codec, whose read
 * returns an empty string on success and otherwise the error text. List and record codecs call the
 * codecs of their parts, extending the JSON pointer on the way down so that an error can name its
 * place. Object references, component references and bindings are only queued in the ReadContext
 * while reading, together with the field's address, so that storage must stay where it is until
 * the queues are worked through. Copying sends references through the CloneContext.
 */
#include "platform/reflect.h"

#include <cmath>
#include <cstdlib>
#include <cxxabi.h>  // Required for: abi::__cxa_demangle() [the base's name in a refusal]
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/behaviour.h"
#include "platform/log.h"

namespace bb {

using nlohmann::json;

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an integer";
        case ArgKind::Float: return "a number";
        case ArgKind::String: return "a text";
        case ArgKind::Bool: return "true or false";
        case ArgKind::Object: return "an object path";
    }
    // Reached only by a value outside the enumeration: the switch has no default, which lets a
    // compiler warn when a new kind lacks its text.
    return "?";
}

// The target is looked up on each call. If the component is gone, or the binding was never
// resolved to an operation, the press is logged and nothing runs.
void OpBinding::invoke() const {
    Component* c = target.get();
    if (!c || !op) {
        logf("button: {} is gone", description.empty() ? std::string("the bound operation") : description);
        return;
    }
    Engine::guarded(op->name.c_str(), *c, [&] { op->call(*c, arg); });
}

// ---- registry ------------------------------------------------------------------
ClassRegistry& ClassRegistry::get() {
    // Built on first use, so a registration made during static initialisation finds it ready
    // whatever the order of the source files.
    static ClassRegistry r;
    return r;
}

ClassInfo* ClassRegistry::findMutable(std::type_index t) {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// classes_ owns the record while both maps hold plain pointers to it. The record has its own heap
// allocation, so the returned reference stays good when classes_ grows.
ClassInfo& ClassRegistry::insert(std::unique_ptr<ClassInfo> info) {
    ClassInfo* raw = info.get();
    // A repeated name is logged but still inserted: the newer record takes over the name, and the
    // older one stays alive in classes_ for whoever points to it.
    if (byName_.count(raw->name)) logf("class registry: \"{}\" registered twice", raw->name);
    byName_[raw->name] = raw;
    byType_[raw->type] = raw;
    classes_.push_back(std::move(info));
    return *raw;
}

// Records the error and hands back a scratch ClassInfo, so the caller still has a record to fill.
// That record enters neither map, hence no lookup finds the refused class. It is shared: the next
// refusal resets it.
ClassInfo& ClassRegistry::refuse(const std::string& name, std::type_index base) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free, after baseName
    // has taken its copy. On failure the raw type name is used, and freeing null does nothing.
    char* readable = abi::__cxa_demangle(base.name(), nullptr, nullptr, &status);
    std::string baseName = status == 0 && readable ? readable : base.name();
    std::free(readable);
    std::string e = fmt::format("class \"{}\" is registered before its base {}: register {} first", name, baseName,
                                baseName);
    logLine("class registry: " + e);
    errors_.push_back(std::move(e));
    refused_ = ClassInfo{};
    refused_.name = name;
    return refused_;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// Linear search; the pointer refers to the entry inside fields, and null means there is no such
// name.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

// Walks from this class up through its bases, so a class counts as its own kind. A null argument
// gives false, because the loop ends before null is ever compared.
bool ClassInfo::isA(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}

const FieldInfo* RecordInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// Both components must be of the class that info describes, since field addresses are worked out
// from it. The const_cast is there because address takes a mutable pointer; the source is only
// read.
void copyFields(const ClassInfo& info, Component& dst, const Component& src, const CloneContext& ctx) {
    for (auto& f : info.fields) f.codec->copy(f.address(&dst), f.address(const_cast<Component*>(&src)), ctx);
}

// ---- scalar codecs ---------------------------------------------------------------
namespace {

// Names the JSON type for error messages. Signed and unsigned integers share one wording, as the
// difference is only how the library stores them; the default takes its binary and discarded
// kinds.
std::string got(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "true/false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number with a fraction";
        case json::value_t::string: return "a text";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

std::string expected(const std::string& what, const json& v) { return "expected " + what + ", got " + got(v); }

// Base of the codecs whose value can be copied by plain assignment, with no reference to remap.
// The void pointers are cast without a check, so each must point to a real T.
template <class T, FieldKind K>
struct Scalar : FieldCodec {
    FieldKind kind() const override { return K; }
    void copy(void* d, const void* s, const CloneContext&) const override { *static_cast<T*>(d) = *static_cast<const T*>(s); }
};

struct BoolCodec final : Scalar<bool, FieldKind::Bool> {
    std::string typeName() const override { return "true or false"; }
    std::string read(void* d, const json& v, ReadContext&, const std::string&) const override {
        // Strict on purpose of type: 0, 1 and "true" are refused, not converted.
        if (!v.is_boolean()) return expected(typeName(), v);
        *static_cast<bool*>(d) = v.get<bool>();
        return {};
    }
    void write(const void* s, json& o) const override { o = *static_cast<const bool*>(s); }
};

struct IntCodec final : Scalar<int, FieldKind::Int> {
    std::string typeName() const override { return "an integer"; }
    std::string read(void* d, const json& v, ReadContext&, const std::string&) const override {
        // This test accepts signed and unsigned storage alike. A number written as 3.0 is stored
        // as floating point and is therefore refused.
        if (!v.is_number_integer()) return expected(typeName(), v);
        // 18446744073709551615 is no -1.
        if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return "integer out of range";
        auto x = v.get<int64_t>();
        // Catches the signed values that do not fit, such as -3000000000; large unsigned ones have
        // already returned above.
        if (x < INT32_MIN || x > INT32_MAX) return "integer out of range";
        *static_cast<int*>(d) = static_cast<int>(x);
        return {};
    }
    void write(const void* s, json& o) const override { o = *static_cast<const int*>(s); }
};

// A JSON number that fits T (1e39 does not fit a float: it would read as infinity).
template <class T>
bool inRange(const json& v) {
    // Compares magnitudes in double, before any narrowing, so one test covers both signs. For
    // float the limit is about 3.4e38. NaN would fail the comparison and count as out of range.
    return std::fabs(v.get<double>()) <= static_cast<double>(std::numeric_limits<T>::max());
}

// Unlike IntCodec this takes any JSON number, so 3 and 3.0 read the same.
template <class T, FieldKind K>
struct RealCodec final : Scalar<T, K> {
    std::string typeName() const override { return "a number"; }
    std::string read(void* d, const json& v, ReadContext&, const std::string&) const override {
        if (!v.is_number()) return expected(typeName(), v);
        if (!inRange<T>(v)) return "number out of range";
        *static_cast<T*>(d) = v.get<T>();
        return {};
    }
    // The library keeps floating point as double, so a float field holding 0.1f is written as
    // 0.10000000149011612.
    void write(const void* s, json& o) const override { o = *static_cast<const T*>(s); }
};

struct StringCodec final : Scalar<std::string, FieldKind::String> {
    std::string typeName() const override { return "a text"; }
    std::string read(void* d, const json& v, ReadContext&, const std::string&) const override {
        if (!v.is_string()) return expected(typeName(), v);
        *static_cast<std::string*>(d) = v.get<std::string>();
        return {};
    }
    void write(const void* s, json& o) const override { o = *static_cast<const std::string*>(s); }
};

// Fills out from a list of exactly n numbers or, for n up to 4, from an object with the keys x, y,
// z, w in that order. On an error out may be partly filled, so callers pass a local buffer and
// assign the field only after success.
std::string readFloats(const json& v, float* out, size_t n, const char* what) {
    if (v.is_array() && v.size() == n) {
        for (size_t i = 0; i < n; ++i) {
            if (!v[i].is_number()) return std::string("expected ") + what + " (a list of " + std::to_string(n) + " numbers)";
            if (!inRange<float>(v[i])) return std::string("number out of range in ") + what;
            out[i] = v[i].get<float>();
        }
        return {};
    }
    static const char* names[] = {"x", "y", "z", "w"};
    // The bound on n keeps names[i] inside its four entries. Only the first n keys are looked at;
    // further keys in the object are ignored.
    if (v.is_object() && n <= 4) {
        for (size_t i = 0; i < n; ++i) {
            auto it = v.find(names[i]);
            if (it == v.end() || !it->is_number())
                return std::string("expected ") + what + " with " + names[i];
            if (!inRange<float>(*it)) return std::string("number out of range in ") + what;
            out[i] = it->get<float>();
        }
        return {};
    }
    // A list of the wrong length ends here too: [1, 2] for a 3D vector reports that 3 numbers were
    // expected and a list was found.
    return std::string("expected ") + what + " (a list of " + std::to_string(n) + " numbers), got " + got(v);
}

// The label given to the constructor serves both as the type name and in the errors of readFloats.
// Values are written as a list, even when they were read from an object.
template <class T, size_t N, FieldKind K>
struct VecCodec final : Scalar<T, K> {
    const char* what;
    explicit VecCodec(const char* w) : what(w) {}
    std::string typeName() const override { return what; }
    std::string read(void* d, const json& v, ReadContext&, const std::string&) const override {
        float f[N];
        std::string e = readFloats(v, f, N, what);
        if (!e.empty()) return e;
        T* t = static_cast<T*>(d);
        for (size_t i = 0; i < N; ++i) (*t)[static_cast<int>(i)] = f[i];
        return {};
    }
    void write(const void* s, json& o) const override {
        const T* t = static_cast<const T*>(s);
        o = json::array();
        for (size_t i = 0; i < N; ++i) o.push_back((*t)[static_cast<int>(i)]);
    }
};

// Accepts two notations but writes only Euler degrees, so a rotation given as a quaternion comes
// out as three numbers.
struct QuatCodec final : Scalar<Quat, FieldKind::Quat> {
    std::string typeName() const override { return "a rotation (3 Euler degrees or 4 quaternion numbers x y z w)"; }
    std::string read(void* d, const json& v, ReadContext&, const std::string&) const override {
        float f[4];
        // Only a list of three means Euler degrees. An object with just x, y and z goes on to the
        // quaternion branch and is refused for its missing w.
        if (v.is_array() && v.size() == 3) {
            std::string e = readFloats(v, f, 3, "Euler degrees");
            if (!e.empty()) return e;
            *static_cast<Quat*>(d) = eulerDegrees({f[0], f[1], f[2]});
            return {};
        }
        std::string e = readFloats(v, f, 4, "a quaternion");
        if (!e.empty()) return e;
        // A zero quaternion has no direction (normalising it gives NaN); the length is
        // taken in double so that large parts cannot overflow it.
        const double len = std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1] + double(f[2]) * f[2] + double(f[3]) * f[3]);
        // Input of any other length is normalised: [0, 0, 0, 2] has length 2 and is stored with w
        // = 1. Mind the order below: Quat takes w first, while the JSON has it last.
        if (!(len > 0)) return "a quaternion needs a length above zero";
        *static_cast<Quat*>(d) = Quat(static_cast<float>(f[3] / len), static_cast<float>(f[0] / len),
                                      static_cast<float>(f[1] / len), static_cast<float>(f[2] / len));
        return {};
    }
    void write(const void* s, json& o) const override {
        Vec3 e = toEulerDegrees(*static_cast<const Quat*>(s));
        o = {e.x, e.y, e.z};
    }
};

// Reads hexadecimal text or a list of numbers, but writes a list of four numbers whichever was
// read. List values are not clamped to 0..1.
struct ColorCodec final : Scalar<Color, FieldKind::Color> {
    std::string typeName() const override { return "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])"; }
    std::string read(void* d, const json& v, ReadContext&, const std::string&) const override {
        Color* c = static_cast<Color*>(d);
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
            // All digits are checked before the conversion, because std::stoul would skip blanks,
            // accept a sign, stop quietly at a bad digit, or throw when it finds none.
            for (size_t i = 1; i < s.size(); ++i)
                if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return "expected hexadecimal digits in the colour";
            unsigned long x = std::stoul(s.substr(1, 6), nullptr, 16);
            *c = Color::hex(static_cast<unsigned>(x));
            // Has to follow the assignment above, which replaces the whole colour including its
            // alpha. For "#FF000080" the last pair is 128, and 128 / 255 gives about 0.502.
            if (s.size() == 9) c->a = static_cast<float>(std::stoul(s.substr(7, 2), nullptr, 16)) / 255.0f;
            return {};
        }
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // Starting from ones makes a list of three numbers opaque: the fourth entry keeps its
            // 1.
            float f[4] = {1, 1, 1, 1};
            std::string e = readFloats(v, f, v.size(), "a colour");
            if (!e.empty()) return e;
            *c = {f[0], f[1], f[2], f[3]};
            return {};
        }
        return expected(typeName(), v);
    }
    void write(const void* s, json& o) const override {
        const Color* c = static_cast<const Color*>(s);
        o = {c->r, c->g, c->b, c->a};
    }
};

struct RectCodec final : Scalar<Rect, FieldKind::Rect> {
    std::string typeName() const override { return "a rectangle [x, y, width, height]"; }
    std::string read(void* d, const json& v, ReadContext&, const std::string&) const override {
        float f[4];
        // Checked before readFloats, which would otherwise also accept an object with x, y, z and
        // w, keys that do not describe a rectangle.
        if (!v.is_array() || v.size() != 4) return expected(typeName(), v);
        std::string e = readFloats(v, f, 4, "a rectangle");
        if (!e.empty()) return e;
        *static_cast<Rect*>(d) = {f[0], f[1], f[2], f[3]};
        return {};
    }
    void write(const void* s, json& o) const override {
        const Rect* r = static_cast<const Rect*>(s);
        o = {r->x, r->y, r->width, r->height};
    }
};

std::string pathOf(const GameObject* g) { return g ? g->path() : std::string(); }

// A path cannot be turned into an object while reading, so read succeeds for any text and leaves
// the lookup to the queue. Null needs no lookup and clears the field at once.
struct ObjectRefCodec final : FieldCodec {
    FieldKind kind() const override { return FieldKind::ObjectRef; }
    std::string typeName() const override { return "an object path"; }
    std::string read(void* d, const json& v, ReadContext& ctx, const std::string& pointer) const override {
        auto* ref = static_cast<Ref<GameObject>*>(d);
        if (v.is_null()) {
            *ref = nullptr;
            return {};
        }
        if (!v.is_string()) return expected(typeName(), v);
        // The callback holds the field's address, so the field must neither move nor be destroyed
        // before ctx.refs is worked through.
        ctx.refs.push_back({v.get<std::string>(), pointer, ctx.owner, [ref](GameObject* g) -> std::string {
                                *ref = Ref<GameObject>(g);
                                return {};
                            }});
        return {};
    }
    void write(const void* s, json& o) const override {
        GameObject* g = static_cast<const Ref<GameObject>*>(s)->get();
        o = g ? json(pathOf(g)) : json(nullptr);
    }
    // Asks the context which object the copy should refer to, instead of copying the reference as
    // it is.
    void copy(void* d, const void* s, const CloneContext& ctx) const override {
        GameObject* g = static_cast<const Ref<GameObject>*>(s)->get();
        *static_cast<Ref<GameObject>*>(d) = Ref<GameObject>(ctx.remap(g));
    }
};

// Checks only the shape of the binding and queues it; the OpBinding itself is left untouched by
// read. Whether the target, component and operation exist is not tested here.
struct BindingCodec final : FieldCodec {
    FieldKind kind() const override { return FieldKind::Binding; }
    std::string typeName() const override { return "a binding {\"target\", \"component\", \"operation\", \"argument\"}"; }
    std::string read(void* d, const json& v, ReadContext& ctx, const std::string& pointer) const override {
        if (!v.is_object()) return expected(typeName(), v);
        // Unknown keys are refused so that a misspelt "argument", which is optional, is reported
        // and not silently dropped.
        for (auto& [k, _] : v.items())
            if (k != "target" && k != "component" && k != "operation" && k != "argument")
                return "unknown key \"" + k + "\" in a binding";
        for (const char* k : {"target", "component", "operation"})
            if (!v.contains(k) || !v[k].is_string()) return std::string("a binding needs \"") + k + "\" as a text";
        PendingBinding pb;
        pb.binding = static_cast<OpBinding*>(d);
        pb.path = v["target"].get<std::string>();
        pb.component = v["component"].get<std::string>();
        pb.operation = v["operation"].get<std::string>();
        pb.pointer = pointer;
        pb.owner = ctx.owner;
        // Points into the JSON being read, so that document must outlive the queued binding.
        pb.argument = v.contains("argument") ? &v["argument"] : nullptr;
        ctx.bindings.push_back(pb);
        return {};
    }
    void write(const void* s, json& o) const override {
        const OpBinding* b = static_cast<const OpBinding*>(s);
        o = b->description;
    }
    void copy(void* d, const void* s, const CloneContext& ctx) const override {
        auto* dst = static_cast<OpBinding*>(d);
        const auto* src = static_cast<const OpBinding*>(s);
        *dst = *src;
        // The plain assignment above brings over the operation, description and argument. The
        // remapped references must come after it, or it would overwrite them; the object argument
        // matters only when the kind is Object.
        dst->target = Ref<Component>(ctx.remap(src->target.get()));
        if (src->arg.kind == ArgKind::Object) dst->arg.object = Ref<GameObject>(ctx.remap(src->arg.object.get()));
    }
};

}  // namespace

// Each getter returns one shared codec, created on first use and never freed by the caller.
// Sharing works because codecs keep no state about a field: all of it arrives through the
// arguments.
const FieldCodec* CodecOf<bool>::get() { static BoolCodec c; return &c; }
const FieldCodec* CodecOf<int>::get() { static IntCodec c; return &c; }
const FieldCodec* CodecOf<float>::get() { static RealCodec<float, FieldKind::Float> c; return &c; }
const FieldCodec* CodecOf<double>::get() { static RealCodec<double, FieldKind::Double> c; return &c; }
const FieldCodec* CodecOf<std::string>::get() { static StringCodec c; return &c; }
const FieldCodec* CodecOf<Vec2>::get() { static VecCodec<Vec2, 2, FieldKind::Vec2> c("a 2D vector"); return &c; }
const FieldCodec* CodecOf<Vec3>::get() { static VecCodec<Vec3, 3, FieldKind::Vec3> c("a 3D vector"); return &c; }
const FieldCodec* CodecOf<Vec4>::get() { static VecCodec<Vec4, 4, FieldKind::Vec4> c("a 4D vector"); return &c; }
const FieldCodec* CodecOf<Quat>::get() { static QuatCodec c; return &c; }
const FieldCodec* CodecOf<Color>::get() { static ColorCodec c; return &c; }
const FieldCodec* CodecOf<Rect>::get() { static RectCodec c; return &c; }
const FieldCodec* CodecOf<OpBinding>::get() { static BindingCodec c; return &c; }
const FieldCodec* CodecOf<Ref<GameObject>>::get() { static ObjectRefCodec c; return &c; }

// ---- composite codecs ------------------------------------------------------------
namespace detail {

// Works like ObjectRefCodec but needs a second step once the object is known: pick selects a
// component on it. A missing component is thus reported by the queued callback, not by this read.
std::string ComponentRefCodecBase::read(void* d, const json& v, ReadContext& ctx, const std::string& pointer) const {
    if (v.is_null()) {
        set(d, nullptr);
        return {};
    }
    if (!v.is_string()) return expected(typeName() + " (an object path)", v);
    const ComponentRefCodecBase* self = this;
    // The callback dereferences g, so it may only be called with an object that was found. It also
    // holds this codec and the field's address, and both must still exist by then.
    ctx.refs.push_back({v.get<std::string>(), pointer, ctx.owner, [self, d](GameObject* g) -> std::string {
                            Component* c = self->pick(*g);
                            if (!c) return "\"" + g->name() + "\" has no component of the field's type";
                            self->set(d, c);
                            return {};
                        }});
    return {};
}

// Only the path of the owning object is stored, not which of its components was meant; reading
// relies on pick to choose again.
void ComponentRefCodecBase::write(const void* s, json& o) const {
    Component* c = value(s);
    o = c ? json(pathOf(&c->gameObject())) : json(nullptr);
}

void ComponentRefCodecBase::copy(void* d, const void* s, const CloneContext& ctx) const { set(d, ctx.remap(value(s))); }

// Elements are read in place, so after an error the list keeps its new size and the elements read
// so far.
std::string ListCodecBase::read(void* d, const json& v, ReadContext& ctx, const std::string& pointer) const {
    if (!v.is_array()) return expected(typeName(), v);
    resize(d, v.size());  // before any element is read: deferred references point into it
    for (size_t i = 0; i < v.size(); ++i) {
        std::string here = pointer + "/" + std::to_string(i);
        std::string e = element()->read(at(d, i), v[i], ctx, here);
        if (!e.empty()) {
            // Only the innermost level sets the pointer; outer levels find it filled and leave it.
            // For a bad "size" in item 2 of "/parts", the record sets "/parts/2/size" and the list
            // does not shorten it to "/parts/2".
            if (ctx.errorPointer.empty()) ctx.errorPointer = here;
            return e;
        }
    }
    return {};
}

void ListCodecBase::write(const void* s, json& o) const {
    // Set before the loop so that an empty list is written as [] and not as null.
    o = json::array();
    size_t n = size(s);
    for (size_t i = 0; i < n; ++i) {
        json e;
        element()->write(at(const_cast<void*>(s), i), e);
        o.push_back(e);
    }
}

void ListCodecBase::copy(void* d, const void* s, const CloneContext& ctx) const {
    size_t n = size(s);
    // Matches the source's length first, which also drops surplus elements of a longer destination
    // and gives each element an address to copy into.
    resize(d, n);
    for (size_t i = 0; i < n; ++i) element()->copy(at(d, i), at(const_cast<void*>(s), i), ctx);
}

// Assigns just the fields present in the JSON; the others keep the values they had. An unknown key
// stops the read, and fields already read stay changed.
std::string RecordCodecBase::read(void* d, const json& v, ReadContext& ctx, const std::string& pointer) const {
    if (!v.is_object()) return expected("a record (an object of fields)", v);
    const RecordInfo* r = record();
    for (auto& [k, val] : v.items()) {
        std::string here = pointer + "/" + k;
        const FieldInfo* f = r->field(k);
        if (!f) {
            ctx.errorPointer = here;
            return "unknown field \"" + k + "\"";
        }
        std::string e = f->codec->read(f->address(d), val, ctx, here);
        if (!e.empty()) {
            if (ctx.errorPointer.empty()) ctx.errorPointer = here;
            return e;
        }
    }
    return {};
}

void RecordCodecBase::write(const void* s, json& o) const {
    o = json::object();
    // Indexing with the field's name creates the entry, and the codec then writes straight into
    // it.
    for (auto& f : record()->fields) f.codec->write(f.address(const_cast<void*>(s)), o[f.name]);
}

void RecordCodecBase::copy(void* d, const void* s, const CloneContext& ctx) const {
    for (auto& f : record()->fields) f.codec->copy(f.address(d), f.address(const_cast<void*>(s)), ctx);
}

// Accepts an integer only if it lies in the window from kEnumLow, kEnumSpan values wide, and is
// also one of the named values.
std::string EnumCodecBase::read(void* d, const json& v, ReadContext&, const std::string&) const {
    if (!v.is_number_integer()) return expected("an integer (enumeration)", v);
    // Needed because the conversion below would turn 18446744073709551615 into -1, which might be
    // a named value. The tests run left to right, so named only sees numbers already known to lie
    // in the window.
    const bool inTable = !v.is_number_unsigned() || v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
    const int64_t x = v.get<int64_t>();
    if (!inTable || x < kEnumLow || x >= kEnumLow + kEnumSpan || !named(static_cast<int>(x)))
        return "no such value of the enumeration: " + v.dump();
    setInt(d, static_cast<int>(x));
    return {};
}

void EnumCodecBase::write(const void* s, json& o) const { o = getInt(s); }

// Only a value of the wrong JSON type is an error. The engine is passed along with the name when
// the asset is assigned.
std::string AssetCodecBase::read(void* d, const json& v, ReadContext& ctx, const std::string&) const {
    if (v.is_null()) {
        assign(d, "", ctx.engine);
        return {};
    }
    if (!v.is_string()) return expected(typeName(), v);
    // A missing asset is not a broken file: the loader logs it and the field stays empty.
    assign(d, v.get<std::string>(), ctx.engine);
    return {};
}

void AssetCodecBase::write(const void* s, json& o) const { o = nameOf(s); }

}  // namespace detail

}  // namespace bb
