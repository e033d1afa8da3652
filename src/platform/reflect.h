// One registry of script classes: their designer fields and public operations.
//
// Scene files, templates (copies), UI button bindings, invoke-by-name and the
// inspector all go through it. A class registers once, without macros:
//
//   void QuestManager::reflect(ClassBuilder<QuestManager>& c) {
//       c.order(-100)                                   // starts before other scripts
//        .field("questId", &QuestManager::questId)
//        .op("getQuest", &QuestManager::getQuest);
//   }
//   ClassRegistry::get().add<QuestManager>("QuestManager");
//
// Nested records (a struct with `static void reflect(RecordBuilder<T>&)`), lists of
// anything, references to objects and components, and asset names are fields too.
// Names that come from data are looked up only here: an unknown name is refused.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>  // Required for: field reading and writing

#include "platform/assets.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace bb {

class Engine;
class Behaviour;
struct ClassInfo;

// ---- operations -------------------------------------------------------------
enum class ArgKind { None, Int, Float, String, Bool, Object };
const char* argKindName(ArgKind k);

struct OpArg {
    ArgKind kind = ArgKind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Ref<GameObject> object;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

// A bound call: "on this object, that component's operation, with this argument".
// Scene files give it as {"target": PATH, "component": CLASS, "operation": NAME,
// "argument": VALUE}; it is checked against the registry when the file loads.
struct OpBinding {
    Ref<Component> target;
    const OpInfo* op = nullptr;
    OpArg arg;
    std::string description;  // "Controller/QuestManager.Restart" for logs and the inspector
    // Calls the operation; a target gone since load is skipped with a log line.
    void invoke() const;
};

// ---- field codecs -------------------------------------------------------------
enum class FieldKind {
    Bool, Int, Float, Double, String, Vec2, Vec3, Vec4, Quat, Color, Rect,
    ObjectRef, ComponentRef, Asset, List, Record, Binding, Enum
};

struct PendingRef {
    std::string path;     // as written in the file
    std::string pointer;  // JSON pointer of the value, for errors
    GameObject* owner;    // the object whose component holds the field
    // Assigns the found object; returns an error text, empty on success.
    std::function<std::string(GameObject* found)> assign;
};
struct PendingBinding {
    OpBinding* binding;
    std::string path, component, operation, pointer;
    GameObject* owner;
    const nlohmann::json* argument;  // points into the parsed document
};

// What a codec needs while a file is read.
struct ReadContext {
    Engine* engine = nullptr;
    std::string file;
    GameObject* owner = nullptr;
    std::vector<PendingRef> refs;
    std::vector<PendingBinding> bindings;
    std::string errorPointer;  // set by nested codecs: where exactly a value was wrong
};

// Maps objects of a template to their copies while cloning.
struct CloneContext {
    std::unordered_map<const Object*, Object*> map;
    template <class T>
    T* remap(T* p) const {
        if (!p) return nullptr;
        auto it = map.find(p);
        return it == map.end() ? p : static_cast<T*>(it->second);
    }
};

struct RecordInfo;

class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    virtual FieldKind kind() const = 0;
    virtual std::string typeName() const = 0;
    // Reads v into dst; on a fault returns the reason (empty on success).
    virtual std::string read(void* dst, const nlohmann::json& v, ReadContext& ctx, const std::string& pointer) const = 0;
    virtual void write(const void* src, nlohmann::json& out) const = 0;
    virtual void copy(void* dst, const void* src, const CloneContext& ctx) const = 0;
    virtual const FieldCodec* element() const { return nullptr; }
    virtual const RecordInfo* record() const { return nullptr; }
    // Lists: element access for the inspector.
    virtual size_t size(const void*) const { return 0; }
    virtual void* at(void*, size_t) const { return nullptr; }
};

template <class T, class = void>
struct CodecOf;  // specialised below for every supported field type

template <class T>
const FieldCodec* codecFor() { return CodecOf<T>::get(); }

struct FieldInfo {
    std::string name;
    const FieldCodec* codec = nullptr;
    std::function<void*(void*)> address;  // object (Component* or record*) to member
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view n) const;
};

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class F>
    RecordBuilder& field(std::string name, F R::*member) {
        info_.fields.push_back({std::move(name), codecFor<F>(),
                                [member](void* o) -> void* { return &(static_cast<R*>(o)->*member); }});
        return *this;
    }

private:
    RecordInfo& info_;
};

// ---- classes ----------------------------------------------------------------
struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    int order = 0;  // execution order: lower starts (and wakes, and updates) first
    const ClassInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;  // including the base class's
    std::vector<OpInfo> ops;        // including the base class's
    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    bool isA(const ClassInfo* other) const;
};

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    ClassBuilder& order(int o) {
        info_.order = o;
        return *this;
    }
    template <class F>
    ClassBuilder& field(std::string name, F C::*member) {
        info_.fields.push_back({std::move(name), codecFor<F>(), [member](void* o) -> void* {
                                    return &(static_cast<C*>(static_cast<Component*>(o))->*member);
                                }});
        return *this;
    }
    // Operations: no argument, or one int, float, bool, string or object argument.
    // An operation that returns a Sequence is started as one.
    template <class R>
    ClassBuilder& op(std::string name, R (C::*fn)()) {
        return add(std::move(name), ArgKind::None, [fn](Component& c, const OpArg&) { call(static_cast<C&>(c), fn); });
    }
    template <class R>
    ClassBuilder& op(std::string name, R (C::*fn)(int)) {
        return add(std::move(name), ArgKind::Int, [fn](Component& c, const OpArg& a) { call(static_cast<C&>(c), fn, a.i); });
    }
    template <class R>
    ClassBuilder& op(std::string name, R (C::*fn)(float)) {
        return add(std::move(name), ArgKind::Float, [fn](Component& c, const OpArg& a) { call(static_cast<C&>(c), fn, a.f); });
    }
    template <class R>
    ClassBuilder& op(std::string name, R (C::*fn)(bool)) {
        return add(std::move(name), ArgKind::Bool, [fn](Component& c, const OpArg& a) { call(static_cast<C&>(c), fn, a.b); });
    }
    template <class R>
    ClassBuilder& op(std::string name, R (C::*fn)(std::string)) {
        return add(std::move(name), ArgKind::String, [fn](Component& c, const OpArg& a) { call(static_cast<C&>(c), fn, a.s); });
    }
    template <class R>
    ClassBuilder& op(std::string name, R (C::*fn)(const std::string&)) {
        return add(std::move(name), ArgKind::String, [fn](Component& c, const OpArg& a) { call(static_cast<C&>(c), fn, a.s); });
    }
    template <class R>
    ClassBuilder& op(std::string name, R (C::*fn)(GameObject*)) {
        return add(std::move(name), ArgKind::Object,
                   [fn](Component& c, const OpArg& a) { call(static_cast<C&>(c), fn, a.object.get()); });
    }

private:
    template <class R, class... P, class... A>
    static void call(C& c, R (C::*fn)(P...), A&&... args) {
        if constexpr (std::is_same_v<R, Sequence>)
            c.startSequence((c.*fn)(std::forward<A>(args)...));
        else
            (void)(c.*fn)(std::forward<A>(args)...);
    }
    ClassBuilder& add(std::string name, ArgKind k, std::function<void(Component&, const OpArg&)> f) {
        for (auto& o : info_.ops)
            if (o.name == name) {  // a subclass replaces its base's operation
                o.arg = k;
                o.call = std::move(f);
                return *this;
            }
        info_.ops.push_back({std::move(name), k, std::move(f)});
        return *this;
    }
    ClassInfo& info_;
};

class ClassRegistry {
public:
    // Written once at start-up by the register functions of each module; read-only after.
    static ClassRegistry& get();

    // Registers C under name; C::reflect(ClassBuilder<C>&) is called when it exists.
    // Base is a registered class whose fields and operations C inherits. A class
    // whose base is not registered yet is refused (it would inherit nothing): the
    // reason goes to errors(), and the game does not start while there is one.
    template <class C, class Base = void>
    ClassInfo& add(std::string name) {
        if (ClassInfo* existing = findMutable(typeid(C))) return *existing;
        auto info = std::make_unique<ClassInfo>();
        info->name = std::move(name);
        info->type = typeid(C);
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, C>, "the base of a registered class must be one of its bases");
            info->base = find(typeid(Base));
            if (!info->base) return refuse(info->name, typeid(Base));
            info->fields = info->base->fields;
            info->ops = info->base->ops;
            info->order = info->base->order;
        }
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            info->create = [] { return std::unique_ptr<Component>(new C()); };
        ClassBuilder<C> b(*info);
        if constexpr (requires { C::reflect(b); }) C::reflect(b);
        return insert(std::move(info));
    }
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index t) const;
    const std::vector<std::unique_ptr<ClassInfo>>& all() const { return classes_; }
    // Registrations refused, one line each ("class \"B\" is registered before its base ...").
    const std::vector<std::string>& errors() const { return errors_; }

private:
    ClassInfo* findMutable(std::type_index t);
    ClassInfo& refuse(const std::string& name, std::type_index base);
    std::vector<std::string> errors_;
    ClassInfo refused_;  // what a refused add returns: never in the registry
    ClassInfo& insert(std::unique_ptr<ClassInfo> info);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

// ---- codecs for the supported types -------------------------------------------
#define BB_SCALAR_CODEC(T) \
    template <>            \
    struct CodecOf<T> {    \
        static const FieldCodec* get(); \
    };
BB_SCALAR_CODEC(bool)
BB_SCALAR_CODEC(int)
BB_SCALAR_CODEC(float)
BB_SCALAR_CODEC(double)
BB_SCALAR_CODEC(std::string)
BB_SCALAR_CODEC(Vec2)
BB_SCALAR_CODEC(Vec3)
BB_SCALAR_CODEC(Vec4)
BB_SCALAR_CODEC(Quat)
BB_SCALAR_CODEC(Color)
BB_SCALAR_CODEC(Rect)
BB_SCALAR_CODEC(OpBinding)
BB_SCALAR_CODEC(Ref<GameObject>)
#undef BB_SCALAR_CODEC

namespace detail {
// Shared implementation of component references (by the component's C++ type).
class ComponentRefCodecBase : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::ComponentRef; }
    std::string read(void* dst, const nlohmann::json& v, ReadContext& ctx, const std::string& pointer) const override;
    void write(const void* src, nlohmann::json& out) const override;
    void copy(void* dst, const void* src, const CloneContext& ctx) const override;

protected:
    virtual Component* pick(GameObject& g) const = 0;
    virtual void set(void* dst, Component* c) const = 0;
    virtual Component* value(const void* src) const = 0;
};

class ListCodecBase : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::List; }
    std::string typeName() const override { return "list of " + element()->typeName(); }
    std::string read(void* dst, const nlohmann::json& v, ReadContext& ctx, const std::string& pointer) const override;
    void write(const void* src, nlohmann::json& out) const override;
    void copy(void* dst, const void* src, const CloneContext& ctx) const override;

protected:
    virtual void resize(void* dst, size_t n) const = 0;
};

class RecordCodecBase : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::Record; }
    std::string typeName() const override { return record()->name; }
    std::string read(void* dst, const nlohmann::json& v, ReadContext& ctx, const std::string& pointer) const override;
    void write(const void* src, nlohmann::json& out) const override;
    void copy(void* dst, const void* src, const CloneContext& ctx) const override;
};

// Enumerations are checked against their named values, found at compile time from how
// the compiler spells a template argument: a named value by its name, another as a
// cast, "(E)5". Values from kEnumLow up to kEnumLow + kEnumSpan are looked at.
inline constexpr int kEnumLow = -8;
inline constexpr int kEnumSpan = 136;
template <class E, E V>
constexpr bool enumValueIsNamed() {
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr size_t at = f.rfind("V = ");
    return at != std::string_view::npos && f[at + 4] != '(';
}
template <class E, int... I>
constexpr std::array<bool, sizeof...(I)> enumNamedTable(std::integer_sequence<int, I...>) {
    return {enumValueIsNamed<E, static_cast<E>(I + kEnumLow)>()...};
}

class EnumCodecBase : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::Enum; }
    std::string typeName() const override { return "enumeration (integer)"; }
    std::string read(void* dst, const nlohmann::json& v, ReadContext& ctx, const std::string& pointer) const override;
    void write(const void* src, nlohmann::json& out) const override;
    void copy(void* dst, const void* src, const CloneContext&) const override { setInt(dst, getInt(src)); }

protected:
    virtual int getInt(const void*) const = 0;
    virtual void setInt(void*, int) const = 0;
    virtual bool named(int) const = 0;
};

class AssetCodecBase : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::Asset; }
    std::string read(void* dst, const nlohmann::json& v, ReadContext& ctx, const std::string& pointer) const override;
    void write(const void* src, nlohmann::json& out) const override;

protected:
    virtual void assign(void* dst, const std::string& name, Engine* engine) const = 0;
    virtual const std::string& nameOf(const void* src) const = 0;
};
}  // namespace detail

template <class T>
struct CodecOf<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    struct Codec final : detail::ComponentRefCodecBase {
        std::string typeName() const override { return "reference to a component"; }
        Component* pick(GameObject& g) const override { return g.getComponent<T>(); }
        void set(void* dst, Component* c) const override { *static_cast<Ref<T>*>(dst) = Ref<T>(dynamic_cast<T*>(c)); }
        Component* value(const void* src) const override { return static_cast<const Ref<T>*>(src)->get(); }
    };
    static const FieldCodec* get() {
        static Codec c;
        return &c;
    }
};

template <class T>
struct CodecOf<std::vector<T>> {
    struct Codec final : detail::ListCodecBase {
        const FieldCodec* element() const override { return codecFor<T>(); }
        void resize(void* dst, size_t n) const override { static_cast<std::vector<T>*>(dst)->resize(n); }
        size_t size(const void* v) const override { return static_cast<const std::vector<T>*>(v)->size(); }
        void* at(void* v, size_t i) const override { return &(*static_cast<std::vector<T>*>(v))[i]; }
    };
    static const FieldCodec* get() {
        static Codec c;
        return &c;
    }
};

template <class T>
struct CodecOf<T, std::enable_if_t<std::is_enum_v<T>>> {
    struct Codec final : detail::EnumCodecBase {
        int getInt(const void* p) const override { return static_cast<int>(*static_cast<const T*>(p)); }
        void setInt(void* p, int v) const override { *static_cast<T*>(p) = static_cast<T>(v); }
        bool named(int v) const override {
            static constexpr auto table =
                detail::enumNamedTable<T>(std::make_integer_sequence<int, detail::kEnumSpan>());
            return v >= detail::kEnumLow && v < detail::kEnumLow + detail::kEnumSpan &&
                   table[static_cast<size_t>(v - detail::kEnumLow)];
        }
    };
    static const FieldCodec* get() {
        static Codec c;
        return &c;
    }
};

template <class T>
struct CodecOf<T, std::void_t<decltype(T::reflect(std::declval<RecordBuilder<T>&>()))>> {
    struct Codec final : detail::RecordCodecBase {
        RecordInfo info;
        Codec() {
            info.name = typeid(T).name();
            RecordBuilder<T> b(info);
            T::reflect(b);
        }
        const RecordInfo* record() const override { return &info; }
    };
    static const FieldCodec* get() {
        static Codec c;
        return &c;
    }
};

template <class T>
struct CodecOf<AssetRef<T>> {
    struct Codec final : detail::AssetCodecBase {
        std::string typeName() const override { return std::string("name of a ") + AssetTraits<T>::kind; }
        void assign(void* dst, const std::string& name, Engine* engine) const override {
            auto* a = static_cast<AssetRef<T>*>(dst);
            a->name = name;
            a->ptr = name.empty() ? nullptr : Assets::get().load<T>(name);
        }
        const std::string& nameOf(const void* src) const override { return static_cast<const AssetRef<T>*>(src)->name; }
        void copy(void* dst, const void* src, const CloneContext&) const override {
            *static_cast<AssetRef<T>*>(dst) = *static_cast<const AssetRef<T>*>(src);
        }
    };
    static const FieldCodec* get() {
        static Codec c;
        return &c;
    }
};

// Copies every registered field of src into dst (same class), remapping references.
void copyFields(const ClassInfo& info, Component& dst, const Component& src, const CloneContext& ctx);

}  // namespace bb
