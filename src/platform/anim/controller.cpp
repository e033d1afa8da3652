/*
 * Builds an AnimatorController from a JSON document, checking every field before it is used.
 * Parameters are read first, because conditions store an index into them; then each layer reads
 * its states, the "then" links, the start state and its transitions, which refer to states by
 * index. The helpers return false at the first fault after writing the JSON path and the reason to
 * error, and parseController passes that on as nullptr. Clips are loaded once the whole document
 * has passed.
 */
#include "platform/anim/controller.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>  // Required for: parsing controllers

#include "platform/log.h"

namespace bb {

using nlohmann::json;

int AnimLayerDef::findState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// The index points into params, where parseController adds each entry together with its map entry.
// The view is copied into a string because the map is keyed by std::string. -1 means unknown.
int AnimatorController::findParam(std::string_view n) const {
    auto it = paramIndex_.find(std::string(n));
    return it == paramIndex_.end() ? -1 : it->second;
}

// Layer names are not checked for duplicates while parsing, so the first match wins.
int AnimatorController::findLayer(std::string_view n) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// Refuses keys outside the allowed list, so a misspelt field is reported instead of quietly
// leaving a default in place. "comment" is accepted in every object checked here. Callers make
// sure o is an object first, since key() throws on other JSON types.
bool checkKeys(const json& o, std::initializer_list<const char*> allowed, const std::string& ptr, std::string& error) {
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = it.key() == "comment";
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) {
            error = ptr + ": unknown field \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}

// A missing key counts as success and leaves out untouched, so the caller's default stays. Only a
// present value that is not a finite float is a fault.
bool readNumber(const json& o, const char* key, float& out, const std::string& ptr, std::string& error) {
    if (!o.contains(key)) return true;
    const json& v = o[key];
    if (!v.is_number() || !std::isfinite(v.get<float>())) {
        error = ptr + "/" + key + ": expected a number";
        return false;
    }
    out = v.get<float>();
    return true;
}

// A "<" or ">" anywhere makes the text a comparison, otherwise it is a flag. "Speed>0.1" splits at
// index 5 into "Speed" and "0.1"; "!run" becomes "run" with IsFalse. The name is not trimmed, so
// "Speed >0.1" looks for a parameter with a trailing space and fails.
bool readCondition(const AnimatorController& c, const std::string& text, AnimCondition& out, const std::string& ptr,
                   std::string& error) {
    size_t cmp = text.find_first_of("<>");
    if (cmp != std::string::npos) {
        std::string param = text.substr(0, cmp);
        std::string number = text.substr(cmp + 1);
        char* end = nullptr;
        float v = std::strtof(number.c_str(), &end);
        // The whole rest must be the number: for "Speed>=1" strtof stops at the "=" and the text
        // is refused. The empty check is needed because strtof on nothing gives 0 with end already
        // at the terminator.
        if (number.empty() || !end || *end != '\0' || !std::isfinite(v)) {
            error = ptr + ": \"" + text + "\" compares with something that is not a number";
            return false;
        }
        int p = c.findParam(param);
        // The parameter's kind must match the form of the condition: a flag cannot be compared
        // here, and a number cannot stand alone as a flag below.
        if (p < 0 || !c.params[static_cast<size_t>(p)].isFloat) {
            error = ptr + ": \"" + param + "\" is not one of the controller's numbers (\"floats\")";
            return false;
        }
        out = {p, text[cmp] == '>' ? AnimCondition::Op::Greater : AnimCondition::Op::Less, v};
        return true;
    }
    bool negate = !text.empty() && text[0] == '!';
    std::string param = negate ? text.substr(1) : text;
    int p = c.findParam(param);
    if (p < 0 || c.params[static_cast<size_t>(p)].isFloat) {
        error = ptr + ": \"" + param + "\" is not one of the controller's flags (\"flags\")";
        return false;
    }
    out = {p, negate ? AnimCondition::Op::IsFalse : AnimCondition::Op::IsTrue, 0};
    return true;
}

// Needs the layer's complete state list, since both ends are turned into indices here. from comes
// back as -1 for "*", which readLayer uses to choose the list the transition goes into.
bool readTransition(const AnimatorController& c, const AnimLayerDef& layer, const json& t, AnimTransition& out,
                    int& from, const std::string& ptr, std::string& error) {
    if (!t.is_object()) {
        error = ptr + ": expected an object";
        return false;
    }
    if (!checkKeys(t, {"from", "to", "when", "fade", "exit"}, ptr, error)) return false;
    if (!t.contains("from") || !t["from"].is_string()) {
        error = ptr + "/from: expected a state name or \"*\"";
        return false;
    }
    std::string f = t["from"].get<std::string>();
    from = f == "*" ? -1 : layer.findState(f);
    // findState also gives -1 for an unknown name, so the text itself has to tell that case from
    // "*".
    if (f != "*" && from < 0) {
        error = ptr + "/from: no state \"" + f + "\" in layer \"" + layer.name + "\"";
        return false;
    }
    if (!t.contains("to") || !t["to"].is_string()) {
        error = ptr + "/to: expected a state name";
        return false;
    }
    out.to = layer.findState(t["to"].get<std::string>());
    if (out.to < 0) {
        error = ptr + "/to: no state \"" + t["to"].get<std::string>() + "\" in layer \"" + layer.name + "\"";
        return false;
    }
    if (t.contains("when")) {
        const json& w = t["when"];
        if (!w.is_array()) {
            error = ptr + "/when: expected a list of conditions";
            return false;
        }
        for (size_t i = 0; i < w.size(); ++i) {
            std::string cp = ptr + "/when/" + std::to_string(i);
            if (!w[i].is_string()) {
                error = cp + ": expected a condition such as \"run\", \"!run\" or \"Speed>0.1\"";
                return false;
            }
            AnimCondition cond;
            if (!readCondition(c, w[i].get<std::string>(), cond, cp, error)) return false;
            out.when.push_back(cond);
        }
    }
    // Absent fields keep the defaults of AnimTransition: a fade of 0.15 seconds and an exit time
    // of -1, meaning no wait.
    if (!readNumber(t, "fade", out.fade, ptr, error) || !readNumber(t, "exit", out.exitTime, ptr, error)) return false;
    if (out.fade < 0) out.fade = 0;
    // With neither conditions nor an exit time, nothing would hold the transition back. An "exit"
    // of 0 is accepted, as only negative values mean unset.
    if (out.when.empty() && out.exitTime < 0) {
        error = ptr + ": a transition needs conditions (\"when\") or an exit time (\"exit\")";
        return false;
    }
    return true;
}

bool readLayer(AnimatorController& c, const json& l, AnimLayerDef& layer, size_t index, const std::string& ptr,
               std::string& error) {
    if (!l.is_object()) {
        error = ptr + ": expected an object";
        return false;
    }
    if (!checkKeys(l, {"name", "weight", "start", "states", "transitions"}, ptr, error)) return false;
    // A missing or non-string name is not a fault; the layer at index 2 becomes "Layer2".
    layer.name = l.contains("name") && l["name"].is_string() ? l["name"].get<std::string>() : "Layer" + std::to_string(index);
    layer.weight = index == 0 ? 1.0f : 0.0f;
    if (!readNumber(l, "weight", layer.weight, ptr, error)) return false;
    // Set after reading, so a malformed weight on layer 0 is still reported although its value is
    // not used.
    if (index == 0) layer.weight = 1;
    if (!l.contains("states") || !l["states"].is_object() || l["states"].empty()) {
        error = ptr + "/states: expected an object with at least one state";
        return false;
    }
    const json& states = l["states"];
    // nlohmann::json keeps object keys sorted, so states get their indices in key order, not in
    // the order they are written.
    for (auto it = states.begin(); it != states.end(); ++it) {
        std::string sp = ptr + "/states/" + it.key();
        if (!it->is_object()) {
            error = sp + ": expected an object";
            return false;
        }
        if (!checkKeys(*it, {"clip", "speed", "then"}, sp, error)) return false;
        AnimStateDef s;
        s.name = it.key();
        if (it->contains("clip")) {
            if (!(*it)["clip"].is_string()) {
                error = sp + "/clip: expected a clip name such as \"humanoid/idle\"";
                return false;
            }
            s.clipName = (*it)["clip"].get<std::string>();
        }
        if (!readNumber(*it, "speed", s.speed, sp, error)) return false;
        layer.states.push_back(std::move(s));
    }
    // "then" may name a state that comes later in the file: a second pass.
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (!it->contains("then")) continue;
        std::string sp = ptr + "/states/" + it.key() + "/then";
        const json& then = (*it)["then"];
        // A "then" that is not a string gets -1 too and shares the error below; dump() can print a
        // value of any JSON type.
        int to = then.is_string() ? layer.findState(then.get<std::string>()) : -1;
        if (to < 0) {
            error = sp + ": no state " + then.dump() + " in layer \"" + layer.name + "\"";
            return false;
        }
        AnimTransition t;
        t.to = to;
        // 1 is the whole clip. No conditions are added, so the exit time alone decides, with the
        // default fade. These links go into out before the entries of "transitions" and so stand
        // ahead of them.
        t.exitTime = 1;
        layer.states[static_cast<size_t>(layer.findState(it.key()))].out.push_back(t);
    }
    // Without a usable "start" the first state by key order is taken: of "Run" and "Idle" that is
    // "Idle", whichever is written first.
    std::string start = l.contains("start") && l["start"].is_string() ? l["start"].get<std::string>() : layer.states[0].name;
    layer.start = layer.findState(start);
    if (layer.start < 0) {
        error = ptr + "/start: no state \"" + start + "\"";
        return false;
    }
    if (l.contains("transitions")) {
        const json& ts = l["transitions"];
        if (!ts.is_array()) {
            error = ptr + "/transitions: expected a list";
            return false;
        }
        for (size_t i = 0; i < ts.size(); ++i) {
            AnimTransition t;
            int from = -1;
            if (!readTransition(c, layer, ts[i], t, from, ptr + "/transitions/" + std::to_string(i), error)) return false;
            if (from < 0)
                layer.any.push_back(std::move(t));
            else
                layer.states[static_cast<size_t>(from)].out.push_back(std::move(t));
        }
    }
    return true;
}

}  // namespace

// Error paths are built from an empty root, so a fault in the document itself starts with ":" and
// deeper ones read like "/layers/0/states/Idle/clip".
std::shared_ptr<AnimatorController> parseController(const std::string& name, const json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = ": expected an object";
        return nullptr;
    }
    if (!checkKeys(doc, {"flags", "floats", "layers"}, "", error)) return nullptr;
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    // Flags and numbers share one index space, flags first. With flags "run" and "Celeb" and the
    // number "Speed", sorted keys give Celeb 0, run 1 and Speed 2.
    for (const char* group : {"flags", "floats"}) {
        if (!doc.contains(group)) continue;
        const json& g = doc[group];
        bool isFloat = std::string(group) == "floats";
        if (!g.is_object()) {
            error = std::string("/") + group + ": expected an object of names and default values";
            return nullptr;
        }
        for (auto it = g.begin(); it != g.end(); ++it) {
            std::string pp = std::string("/") + group + "/" + it.key();
            if (isFloat ? !it->is_number() : !it->is_boolean()) {
                error = pp + (isFloat ? ": expected a number" : ": expected true or false");
                return nullptr;
            }
            // Keys are unique within one JSON object, so a hit here means the name was already
            // taken by the other group.
            if (c->paramIndex_.count(it.key())) {
                error = pp + ": \"" + it.key() + "\" is both a flag and a number";
                return nullptr;
            }
            // The size before the push is the index the new parameter is about to get; swapping
            // the two lines would shift every index by one.
            c->paramIndex_[it.key()] = static_cast<int>(c->params.size());
            c->params.push_back({it.key(), isFloat, isFloat ? it->get<float>() : (it->get<bool>() ? 1.0f : 0.0f)});
        }
    }
    if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
        error = "/layers: expected a list with at least one layer";
        return nullptr;
    }
    const json& layers = doc["layers"];
    for (size_t i = 0; i < layers.size(); ++i) {
        AnimLayerDef layer;
        // Conditions look up parameters in *c, so the groups above must be complete by now. On a
        // fault the half-built controller is dropped with its shared_ptr.
        if (!readLayer(*c, layers[i], layer, i, "/layers/" + std::to_string(i), error)) return nullptr;
        c->layers.push_back(std::move(layer));
    }
    // Clips last, once the file is known to be sound: a missing clip is not a broken
    // file (its state plays nothing), so it only costs a log line.
    for (auto& layer : c->layers)
        for (auto& s : layer.states)
            if (!s.clipName.empty()) {
                s.clip = Assets::get().load<AnimationClip>(s.clipName);
                if (!s.clip)
                    logf("animation controller \"{}\": state \"{}\" plays nothing (no clip \"{}\")", name, s.name,
                         s.clipName);
            }
    return c;
}

}  // namespace bb
