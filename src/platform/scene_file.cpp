/*
 * Turns JSON text into live objects, either in a given scene or, for a prefab, in the engine's
 * template scene. Text from a file comes through readFile; parse then checks size, nesting and
 * repeated keys as it reads, and Builder creates the objects depth first. References and bindings
 * gather in the ReadContext during that walk and are resolved last, because their targets may
 * stand later in the document. Work stops at the first fault, which is passed up as a JSON pointer
 * and a reason and ends in the SceneFileError.
 */
#include "platform/scene_file.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/scene.h"

namespace bb {

using nlohmann::json;

std::string SceneFileError::message() const {
    // Kind "scene", file "a.json", pointer "/objects/0/name" and reason "expected a text" give
    // "scene a.json: /objects/0/name: expected a text". An empty pointer is left out together with
    // its colon.
    std::string m = kind + " " + file + ": ";
    if (!pointer.empty()) m += pointer + ": ";
    return m + reason;
}

namespace {

struct Fault {
    std::string pointer, reason;
};

// Serves one document: ctx_ and roots_ fill up over the walk and are not cleared. Bindings hold
// their argument as a pointer to JSON, not a copy, so the document has to stay alive and unchanged
// until build returns.
class Builder {
public:
    Builder(Engine& e, Scene& s, std::string file) : engine_(e), scene_(s) { ctx_.engine = &e; ctx_.file = std::move(file); }

    bool build(const json& doc, const std::string& listKey, Fault& f) {
        if (!doc.is_object()) return fail(f, "", "the file must hold a JSON object");
        for (auto& [k, _] : doc.items())
            if (k != listKey && k != "name" && k != "comment")
                return fail(f, "/" + k, "unknown key \"" + k + "\" (expected \"" + listKey + "\")");
        auto it = doc.find(listKey);
        if (it == doc.end() || !it->is_array()) return fail(f, "/" + listKey, "expected a list of objects");
        for (size_t i = 0; i < it->size(); ++i) {
            std::string ptr = "/" + listKey + "/" + std::to_string(i);
            GameObject* g = object((*it)[i], nullptr, ptr, f);
            if (!g) return false;
            // A root is listed once its whole subtree is built, so roots_ has the order of the
            // file's list, and findPath searches it in that order.
            roots_.push_back(g);
        }
        return resolve(f);
    }
    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    // Returns false so that a caller can record the fault and leave in one statement; bad does the
    // same for functions that return an object.
    static bool fail(Fault& f, std::string p, std::string r) {
        f.pointer = std::move(p);
        f.reason = std::move(r);
        return false;
    }

    // `ptr` is the one pointer buffer of the walk: a level appends its part and takes it
    // off again, so a deep tree never holds a copy of the path per level.
    GameObject* object(const json& j, GameObject* parent, std::string& ptr, Fault& f) {
        if (!j.is_object()) {
            fail(f, ptr, "expected an object");
            return nullptr;
        }
        static const char* keys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                     "components", "children", "prefab", "overrides", "comment"};
        // Keys are checked before anything is created, so a misspelt one leaves no object behind.
        // The steps below then apply the keys in a fixed order, whatever their order in the file.
        for (auto& [k, _] : j.items()) {
            bool ok = false;
            for (const char* key : keys) ok = ok || k == key;
            if (!ok) {
                fail(f, ptr + "/" + k, "unknown key \"" + k + "\" on an object");
                return nullptr;
            }
        }
        GameObject* g = nullptr;
        if (j.contains("prefab")) {
            if (!j["prefab"].is_string()) {
                fail(f, ptr + "/prefab", "expected the name of a prefab");
                return nullptr;
            }
            std::string pname = j["prefab"].get<std::string>();
            GameObject* templ = engine_.prefab(pname);
            if (!templ) {
                const std::string& why = engine_.prefabError(pname);
                fail(f, ptr + "/prefab",
                     why.empty() ? "no prefab \"" + pname + "\"" : "prefab \"" + pname + "\" is refused: " + why);
                return nullptr;
            }
            g = engine_.instantiateIn(scene_, *templ, parent);
            if (!g) {
                fail(f, ptr + "/prefab", "prefab \"" + pname + "\" could not be copied");
                return nullptr;
            }
            // An instance is called after its prefab, not after the template's root, until "name"
            // says otherwise.
            g->setName(pname);
        } else {
            g = scene_.createObject("GameObject", parent);
        }
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) return bad(f, ptr + "/name", "expected a text");
            g->setName(it->get<std::string>());
        }
        // Tested on the final name, so a prefab name with a slash is refused as well unless "name"
        // replaced it. Paths are split at slashes, so a name holding one could not be matched.
        if (g->name().find('/') != std::string::npos) return bad(f, ptr + "/name", "a name cannot hold \"/\"");
        if (auto it = j.find("tag"); it != j.end()) {
            if (!it->is_string()) return bad(f, ptr + "/tag", "expected a text");
            g->setTag(it->get<std::string>());
        }
        if (auto it = j.find("layer"); it != j.end()) {
            // Compared as the JSON holds it: 2^32 + 1 must not pass as 1.
            const bool inRange = it->is_number_unsigned() ? it->get<uint64_t>() <= 31
                                 : it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() <= 31;
            // A number written as 3.0 is refused too, since the JSON library holds it as floating
            // point and neither branch accepts that.
            if (!inRange) return bad(f, ptr + "/layer", "expected a layer number 0 to 31");
            g->setLayer(static_cast<int>(it->get<int64_t>()));
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) return bad(f, ptr + "/active", "expected true or false");
            g->setActive(it->get<bool>());
        }
        std::string e;
        if (auto it = j.find("position"); it != j.end()) {
            Vec3 v;
            // A codec returns its complaint as text, and empty text means the value was read. The
            // setter runs only after that, so a bad vector leaves the transform as it was.
            if (!(e = codecFor<Vec3>()->read(&v, *it, ctx_, ptr + "/position")).empty()) return bad(f, ptr + "/position", e);
            g->transform().setLocalPosition(v);
        }
        if (auto it = j.find("rotation"); it != j.end()) {
            Quat q;
            if (!(e = codecFor<Quat>()->read(&q, *it, ctx_, ptr + "/rotation")).empty()) return bad(f, ptr + "/rotation", e);
            g->transform().setLocalRotation(q);
        }
        if (auto it = j.find("scale"); it != j.end()) {
            Vec3 v;
            if (!(e = codecFor<Vec3>()->read(&v, *it, ctx_, ptr + "/scale")).empty()) return bad(f, ptr + "/scale", e);
            g->transform().setLocalScale(v);
        }
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) return bad(f, ptr + "/components", "expected a list of components");
            for (size_t i = 0; i < it->size(); ++i)
                if (!component(*g, (*it)[i], ptr + "/components/" + std::to_string(i), f, nullptr)) return nullptr;
        }
        // Overrides come after this object's own components, so they can also change one added
        // just above, and before "children", so their paths do not see the children this file
        // adds.
        if (auto it = j.find("overrides"); it != j.end()) {
            if (!j.contains("prefab")) return bad(f, ptr + "/overrides", "overrides belong to a prefab instance");
            if (!it->is_array()) return bad(f, ptr + "/overrides", "expected a list of overrides");
            for (size_t i = 0; i < it->size(); ++i)
                if (!override_(*g, (*it)[i], ptr + "/overrides/" + std::to_string(i), f)) return nullptr;
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) return bad(f, ptr + "/children", "expected a list of objects");
            const size_t mine = ptr.size();
            for (size_t i = 0; i < it->size(); ++i) {
                ptr += "/children/";
                ptr += std::to_string(i);
                GameObject* child = object((*it)[i], g, ptr, f);
                // The buffer is cut back before the result is looked at. A fault has already
                // copied the pointer it needs, so the deeper path is not lost: with ptr
                // "/objects/0", the second child works under "/objects/0/children/1".
                ptr.resize(mine);
                if (!child) return nullptr;
            }
        }
        return g;
    }

    GameObject* bad(Fault& f, std::string p, std::string r) {
        fail(f, std::move(p), std::move(r));
        return nullptr;
    }

    // Writes each value straight into the component through the address its FieldInfo gives.
    // Fields read before a faulty one keep their new values, as nothing is rolled back.
    bool readFields(Component& c, const ClassInfo& info, const json& fields, const std::string& ptr, Fault& f) {
        if (!fields.is_object()) return fail(f, ptr, "expected an object of field values");
        // Paths starting with "." are resolved from this object later. For an override that is the
        // object the override targets, not the root of the instance.
        ctx_.owner = &c.gameObject();
        for (auto& [k, v] : fields.items()) {
            const FieldInfo* fi = info.field(k);
            if (!fi) return fail(f, ptr + "/" + k, "unknown field \"" + k + "\" on " + info.name);
            // A codec may point deeper than the field, for instance at one element of a list.
            // Clearing this first keeps a pointer left from an earlier field out of this one's
            // message.
            ctx_.errorPointer.clear();
            std::string e = fi->codec->read(fi->address(&c), v, ctx_, ptr + "/" + k);
            if (!e.empty()) return fail(f, ctx_.errorPointer.empty() ? ptr + "/" + k : ctx_.errorPointer,
                                        "field \"" + k + "\" of " + info.name + ": " + e);
        }
        return true;
    }

    bool component(GameObject& g, const json& j, const std::string& ptr, Fault& f, Component* existing) {
        if (!j.is_object()) return fail(f, ptr, "expected a component {\"type\": …}");
        for (auto& [k, _] : j.items())
            if (k != "type" && k != "enabled" && k != "fields" && k != "comment")
                return fail(f, ptr + "/" + k, "unknown key \"" + k + "\" on a component");
        auto t = j.find("type");
        if (t == j.end() || !t->is_string()) return fail(f, ptr + "/type", "a component needs its \"type\"");
        const std::string type = t->get<std::string>();
        const ClassInfo* info = ClassRegistry::get().find(type);
        if (!info) return fail(f, ptr + "/type", "unknown component \"" + type + "\"");
        Component* c = nullptr;
        // An object already has its transform, so listing one sets up the existing component
        // instead of adding a second.
        if (type == "Transform") {
            c = &g.transform();
        } else {
            if (!info->create) return fail(f, ptr + "/type", "\"" + type + "\" cannot be placed in a scene");
            c = g.addComponent(info->create());
            // The class info is what override_ and resolve compare to find a component by type;
            // they pass over a component without it.
            c->setClassInfo(info);
        }
        if (auto e = j.find("enabled"); e != j.end()) {
            if (!e->is_boolean()) return fail(f, ptr + "/enabled", "expected true or false");
            c->setEnabled(e->get<bool>());
        }
        if (auto fl = j.find("fields"); fl != j.end()) return readFields(*c, *info, *fl, ptr + "/fields", f);
        return true;
    }

    // Changes one object of a prefab instance: the root when "path" is absent, empty or ".",
    // otherwise a descendant named relative to the root. "active" applies to that object, while
    // "enabled" and "fields" need a "component" to act on.
    bool override_(GameObject& root, const json& j, const std::string& ptr, Fault& f) {
        if (!j.is_object()) return fail(f, ptr, "expected an override {\"path\", \"component\", \"fields\"}");
        for (auto& [k, _] : j.items())
            if (k != "path" && k != "component" && k != "fields" && k != "enabled" && k != "active" && k != "comment")
                return fail(f, ptr + "/" + k, "unknown key \"" + k + "\" on an override");
        GameObject* target = &root;
        if (auto p = j.find("path"); p != j.end()) {
            if (!p->is_string()) return fail(f, ptr + "/path", "expected a path inside the prefab");
            std::string path = p->get<std::string>();
            if (!path.empty() && path != ".") {
                target = root.findChild(path);
                if (!target) return fail(f, ptr + "/path", "the prefab has no child \"" + path + "\"");
            }
        }
        if (auto a = j.find("active"); a != j.end()) {
            if (!a->is_boolean()) return fail(f, ptr + "/active", "expected true or false");
            target->setActive(a->get<bool>());
        }
        // An override may do no more than switch the object on or off. Without "component" the
        // work ends here, and "enabled" or "fields" beside it are not read.
        if (!j.contains("component")) return true;
        if (!j["component"].is_string()) return fail(f, ptr + "/component", "expected a component type");
        std::string type = j["component"].get<std::string>();
        const ClassInfo* info = ClassRegistry::get().find(type);
        if (!info) return fail(f, ptr + "/component", "unknown component \"" + type + "\"");
        Component* c = nullptr;
        // The first component that is of the named type or derives from it wins, so with two of
        // one type the later one cannot be reached. Field names are then looked up on the named
        // type, not on the component's own class.
        for (auto& comp : target->components())
            if (comp->classInfo() && comp->classInfo()->isA(info)) {
                c = comp.get();
                break;
            }
        if (!c) return fail(f, ptr + "/component", "\"" + target->name() + "\" has no " + type);
        if (auto e = j.find("enabled"); e != j.end()) {
            if (!e->is_boolean()) return fail(f, ptr + "/enabled", "expected true or false");
            c->setEnabled(e->get<bool>());
        }
        if (auto fl = j.find("fields"); fl != j.end()) return readFields(*c, *info, *fl, ptr + "/fields", f);
        return true;
    }

    // Understands four forms: "." is the owner, "./arm/hand" goes down from the owner,
    // "prefab:crate" is a template held by the engine, and the rest starts at a root, with or
    // without a leading slash. Only roots built from this document are searched, not others the
    // scene may hold.
    GameObject* findPath(const std::string& path, GameObject* owner) {
        if (path == ".") return owner;
        if (path.rfind("./", 0) == 0) return owner->findChild(path.substr(2));
        if (path.rfind("prefab:", 0) == 0) return engine_.prefab(path.substr(7));
        std::string_view p = path;
        if (!p.empty() && p.front() == '/') p.remove_prefix(1);
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        for (GameObject* r : roots_) {
            if (r->name() != first) continue;
            if (slash == std::string_view::npos) return r;
            // As roots may share a name, a miss below one moves on to the next.
            if (GameObject* g = r->findChild(p.substr(slash + 1))) return g;
        }
        return nullptr;
    }

    // Runs once every object exists, so a reference may point forward in the file. Plain
    // references are assigned first, then the bindings, each of which needs a target component, an
    // operation on it and an argument of the kind that operation takes.
    bool resolve(Fault& f) {
        for (auto& r : ctx_.refs) {
            GameObject* g = findPath(r.path, r.owner);
            if (!g) return fail(f, r.pointer, "no object at path \"" + r.path + "\"");
            // The assignment itself can still refuse the object it is given; its text becomes the
            // reason.
            std::string e = r.assign(g);
            if (!e.empty()) return fail(f, r.pointer, e);
        }
        for (auto& b : ctx_.bindings) {
            GameObject* g = findPath(b.path, b.owner);
            if (!g) return fail(f, b.pointer + "/target", "no object at path \"" + b.path + "\"");
            const ClassInfo* info = ClassRegistry::get().find(b.component);
            if (!info) return fail(f, b.pointer + "/component", "unknown component \"" + b.component + "\"");
            Component* c = nullptr;
            for (auto& comp : g->components())
                if (comp->classInfo() && comp->classInfo()->isA(info)) {
                    c = comp.get();
                    break;
                }
            if (!c) return fail(f, b.pointer + "/component", "\"" + b.path + "\" has no " + b.component);
            // The operation is looked up on the component's own class, so a binding may name a
            // base type and still reach an operation of the derived one.
            const OpInfo* op = c->classInfo()->op(b.operation);
            if (!op)
                return fail(f, b.pointer + "/operation",
                            b.component + " has no public operation \"" + b.operation + "\"");
            OpArg arg;
            arg.kind = op->arg;
            const json* a = b.argument;
            // An argument written as null counts as not given: fine for an operation that takes
            // none, refused for the other kinds.
            bool has = a && !a->is_null();
            auto wrongArg = [&]() {
                return fail(f, b.pointer + "/argument",
                            "operation \"" + b.operation + "\" takes " + argKindName(op->arg));
            };
            switch (op->arg) {
                case ArgKind::None:
                    if (has) return wrongArg();
                    break;
                case ArgKind::Int:
                    if (!has || !a->is_number_integer()) return wrongArg();
                    // Unsigned values are compared as unsigned. 18446744073709551615 read as a
                    // signed 64-bit number would be -1 and pass both limits.
                    if (a->is_number_unsigned() ? a->get<uint64_t>() > INT32_MAX
                                                : a->get<int64_t>() < INT32_MIN || a->get<int64_t>() > INT32_MAX)
                        return fail(f, b.pointer + "/argument", "integer out of range");
                    arg.i = static_cast<int>(a->get<int64_t>());
                    break;
                case ArgKind::Float:
                    if (!has || !a->is_number()) return wrongArg();
                    // 1e39 fits a double but not a float, so it is refused here. Writing the test
                    // as "not within" also refuses a NaN, for which each comparison is false.
                    if (!(std::fabs(a->get<double>()) <= std::numeric_limits<float>::max()))
                        return fail(f, b.pointer + "/argument", "number out of range");
                    arg.f = a->get<float>();
                    break;
                case ArgKind::Bool:
                    if (!has || !a->is_boolean()) return wrongArg();
                    arg.b = a->get<bool>();
                    break;
                case ArgKind::String:
                    if (!has || !a->is_string()) return wrongArg();
                    arg.s = a->get<std::string>();
                    break;
                case ArgKind::Object: {
                    if (!has || !a->is_string()) return wrongArg();
                    // An object argument takes the same path forms as a target and is relative to
                    // the same owner.
                    GameObject* o = findPath(a->get<std::string>(), b.owner);
                    if (!o) return fail(f, b.pointer + "/argument", "no object at path \"" + a->get<std::string>() + "\"");
                    arg.object = Ref<GameObject>(o);
                    break;
                }
            }
            // The binding is written only after all checks have passed, so a refused one is not
            // left half set. For path "./door", component "Mover" and operation "open" the
            // description reads "./door/Mover.open".
            b.binding->target = Ref<Component>(c);
            b.binding->op = op;
            b.binding->arg = arg;
            b.binding->description = b.path + "/" + b.component + "." + b.operation;
        }
        return true;
    }

    Engine& engine_;
    Scene& scene_;
    ReadContext ctx_;
    std::vector<GameObject*> roots_;
};

// At most kMaxSceneFileBytes (plus one, to tell a file that is too long).
std::string readFile(const std::string& path, std::string& out) {
    // Returns the reason for a failure, or empty text on success. The error code keeps
    // is_directory from throwing; a path that does not exist goes on to the open below and fails
    // there.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "is a folder, not a file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be read";
    out.clear();
    char chunk[1 << 16];
    // The last, short read sets the stream's fail bit yet still delivers bytes, so the loop goes
    // by gcount and not by the stream's state. It stops after the first chunk that passes the
    // limit, which leaves parse enough to see that the file is too long.
    while (out.size() <= kMaxSceneFileBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        out.append(chunk, static_cast<size_t>(in.gcount()));
    if (in.bad()) return "cannot be read";
    return {};
}

struct Refusal {
    std::string pointer, reason;
};

// Escapes a key as JSON Pointer asks, so a slash inside a key is not taken for a step: "a/b~c"
// becomes "a~1b~0c".
std::string escapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Fills doc, or sets err's pointer and reason and leaves doc null. The checks run in the parser's
// callback because a finished document no longer shows that a key was repeated, and because deep
// nesting is then stopped while reading, before Builder recurses over it.
bool parse(const std::string& text, json& doc, SceneFileError& err) {
    if (text.size() > kMaxSceneFileBytes) {
        err.pointer = "";
        err.reason = "larger than " + std::to_string(kMaxSceneFileBytes >> 20) + " MiB, the limit of a scene file";
        return false;
    }
    // Where the parser is, for the faults it finds: each open object or list, with the
    // key or index being read and (for an object) the keys seen so far.
    struct Level {
        bool list = false;
        // Starts before the first element; each element moves it on by one, so the first is 0.
        long index = -1;
        std::string key;
        std::set<std::string, std::less<>> keys;
    };
    std::vector<Level> levels;
    // Joins the open levels into a pointer: an object at key "objects", a list at index 0 and an
    // object at key "name" give "/objects/0/name". Levels where nothing has been read yet add no
    // part. For an object that is told by keys, not key, since an empty key is valid JSON.
    auto pointer = [&]() {
        std::string p;
        for (auto& l : levels) {
            if (l.list && l.index >= 0) p += "/" + std::to_string(l.index);
            else if (!l.list && !l.keys.empty()) p += "/" + escapePointer(l.key);
        }
        return p;
    };
    try {
        doc = json::parse(text, [&](int, json::parse_event_t e, json& parsed) {
            // Counts an element of the innermost open list. Inside an object it does nothing, as
            // the key event has already set the position.
            auto element = [&]() {
                if (!levels.empty() && levels.back().list) ++levels.back().index;
            };
            switch (e) {
                case json::parse_event_t::object_start:
                case json::parse_event_t::array_start:
                    // Counted before the new level is pushed, so the element belongs to the
                    // enclosing list and a refusal for nesting points at the object or list that
                    // went too deep.
                    element();
                    if (levels.size() >= kMaxSceneNesting)
                        throw Refusal{pointer(), "nested deeper than " + std::to_string(kMaxSceneNesting) + " levels"};
                    levels.push_back({e == json::parse_event_t::array_start});
                    break;
                case json::parse_event_t::object_end:
                case json::parse_event_t::array_end:
                    levels.pop_back();
                    break;
                case json::parse_event_t::key: {
                    Level& l = levels.back();
                    // Set before the test for repeats, so the pointer in the refusal names the
                    // repeated key.
                    l.key = parsed.get<std::string>();
                    // The last of two silently winning hides mistakes.
                    if (!l.keys.insert(l.key).second) throw Refusal{pointer(), "the key \"" + l.key + "\" is given twice"};
                    break;
                }
                case json::parse_event_t::value:
                    element();
                    break;
            }
            // Returning true keeps the value; false would make the parser drop it from the
            // document.
            return true;
        });
        return true;
    } catch (const Refusal& r) {
        err.pointer = r.pointer;
        err.reason = r.reason;
    } catch (const json::out_of_range& e) {
        // A number beyond what a double holds (1e400, a 5,000-digit integer).
        if (!levels.empty() && levels.back().list) ++levels.back().index;
        // The parser throws before it reports the value, so the index was moved on by hand. In [1,
        // 1e400] it still stands at 0 and has to become 1. This handler must also stay ahead of
        // the json::exception one, which is its base class and would catch the error first.
        err.pointer = pointer();
        err.reason = std::string("a number out of range: ") + e.what();
    } catch (const json::exception& e) {
        err.pointer = "";
        err.reason = std::string("not valid JSON: ") + e.what();
    }
    doc = json();
    return false;
}

}  // namespace

// Only the file's own name goes into the error, not the folders before it. The reason doubles as
// the test for success, as readFile returns empty text when it worked.
bool SceneFileLoader::loadScene(Engine& engine, const std::string& path, Scene& into, SceneFileError& err) {
    err.kind = "scene";
    err.file = std::filesystem::path(path).filename().string();
    std::string text;
    if (!(err.reason = readFile(path, text)).empty()) return false;
    return loadSceneText(engine, text, err.file, into, err);
}

// Builds from text already in memory, with label standing in for the file name in errors. It does
// not set err.kind, so that is the caller's to fill in. After a false return, objects built before
// the fault may still be in the scene.
bool SceneFileLoader::loadSceneText(Engine& engine, const std::string& text, const std::string& label, Scene& into,
                                    SceneFileError& err) {
    err.file = label;
    json doc;
    if (!parse(text, doc, err)) return false;
    Builder b(engine, into, label);
    Fault f;
    try {
        if (!b.build(doc, "objects", f)) {
            err.pointer = f.pointer;
            err.reason = f.reason;
            return false;
        }
    } catch (const std::exception& e) {
        err.reason = e.what();
        return false;
    }
    return true;
}

// Builds the file's single root in the engine's template scene and returns it; the template scene
// owns it, not the caller. A null return comes with the reason in err.
GameObject* SceneFileLoader::loadPrefab(Engine& engine, const std::string& path, const std::string& name,
                                        SceneFileError& err) {
    err.kind = "prefab";
    err.file = std::filesystem::path(path).filename().string();
    std::string text;
    if (!(err.reason = readFile(path, text)).empty()) return nullptr;
    json doc;
    if (!parse(text, doc, err)) return nullptr;
    // Only a real list of the wrong length is refused here. A document of another shape goes on to
    // build, which has its own message for it. Since exactly one entry gets through,
    // roots().front() below exists once build has succeeded.
    if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array() && doc["objects"].size() != 1) {
        err.pointer = "/objects";
        err.reason = "a prefab holds exactly one root object";
        return nullptr;
    }
    Builder b(engine, engine.templateScene(), err.file);
    Fault f;
    try {
        if (!b.build(doc, "objects", f)) {
            err.pointer = f.pointer;
            err.reason = f.reason;
            for (GameObject* r : b.roots()) engine.destroy(r);
            return nullptr;
        }
    } catch (const std::exception& e) {
        err.reason = e.what();
        return nullptr;
    }
    GameObject* root = b.roots().front();
    // Renamed only after build, so paths inside the file have matched the root by the name the
    // file gives it, not by the prefab's name.
    root->setName(name);
    return root;
}

}  // namespace bb
