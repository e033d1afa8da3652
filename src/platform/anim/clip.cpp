/*
 * Turns the parsed JSON of a clip set into clips and samples those clips at a given time.
 * parseClipSet() has readClip() read each clip, which in turn calls readKeys() for each channel of
 * a part; the first problem ends the whole read and leaves its place in the document in error. The
 * sampling half relies on what the reading half checks: a length above 0 and finite key times that
 * strictly grow. localTime() maps seconds played into the clip, and the sample methods find the
 * keys around such a time through segmentAt().
 */
#include "platform/anim/clip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>  // Required for: parsing clip sets

namespace bb {

using nlohmann::json;

// ---- playing ---------------------------------------------------------------------

float AnimationClip::localTime(float playTime) const {
    // Times before the start hold the first moment, in a loop as well.
    if (playTime <= 0) return 0;
    if (wrap == WrapMode::Loop) {
        // In a 2 s loop, 5 s played gives 1, and exactly 2 gives 0 again.
        float t = std::fmod(playTime, length);
        return t < 0 ? t + length : t;
    }
    // Once and Clamp are treated alike here: both stay at the end. Ending a clip is up to whoever
    // plays it.
    return std::min(playTime, length);
}

namespace {

// Index of the key at or before t and the eased fraction towards the next one.
struct Segment {
    // When i and j are equal, the time lies on or outside the ends of the track and that one key
    // is held, with f at 0.
    size_t i = 0;
    size_t j = 0;
    float f = 0;
};

// An empty list also gives indices 0 and 0, so callers must rule out a track without keys before
// they index with the result.
Segment segmentAt(const std::vector<float>& times, float t, bool eased) {
    Segment s;
    const size_t n = times.size();
    if (n <= 1 || t <= times.front()) return s;
    if (t >= times.back()) {
        s.i = s.j = n - 1;
        return s;
    }
    // Few keys per track: a straight search beats a binary one here.
    size_t k = 1;
    while (k < n && times[k] <= t) ++k;
    // The checks above put t between the first and last key, so k stops at a real key. With keys
    // at 0, 1 and 3 and t at 1.5, k is 2: the segment runs from key 1 to key 2 and f is 0.5 / 2 =
    // 0.25. A t exactly on a key starts the segment there.
    s.i = k - 1;
    s.j = k;
    float span = times[s.j] - times[s.i];
    float f = span > 0 ? (t - times[s.i]) / span : 0;
    // Easing is applied to each segment by itself, not over the whole clip.
    s.f = eased ? easeInOut(f) : f;
    return s;
}

}  // namespace

Quat AnimationClip::sampleRotation(const ClipTrack& tr, float time) const {
    const auto& k = tr.rot;
    // The constructor takes w first, so this is the identity: a track without rotation keys turns
    // nothing. Position falls back to 0 and scale to 1 in the same spirit.
    if (k.turns.empty()) return Quat(1, 0, 0, 0);
    Segment s = segmentAt(k.times, time, eased);
    if (s.i == s.j) return k.turns[s.i];
    return glm::slerp(k.turns[s.i], k.turns[s.j], s.f);
}

Vec3 AnimationClip::samplePosition(const ClipTrack& tr, float time) const {
    const auto& k = tr.pos;
    if (k.values.empty()) return Vec3(0);
    Segment s = segmentAt(k.times, time, eased);
    return lerp(k.values[s.i], k.values[s.j], s.f);
}

Vec3 AnimationClip::sampleScale(const ClipTrack& tr, float time) const {
    const auto& k = tr.scale;
    if (k.values.empty()) return Vec3(1);
    Segment s = segmentAt(k.times, time, eased);
    return lerp(k.values[s.i], k.values[s.j], s.f);
}

// The result points into the set's own list, so it is good only while the set lives and its list
// is unchanged; copy the shared_ptr to keep the clip.
const std::shared_ptr<AnimationClip>* ClipSet::find(std::string_view clip) const {
    for (auto& c : clips)
        if (c->name == clip) return &c;
    return nullptr;
}

// "humanoid/walk" gives "walk", and a name without a slash comes back whole. The result is a view
// into the argument and must not outlive it.
std::string_view clipShortName(std::string_view assetName) {
    size_t slash = assetName.rfind('/');
    return slash == std::string_view::npos ? assetName : assetName.substr(slash + 1);
}

// ---- reading -----------------------------------------------------------------------

namespace {

// Appends the keys of one channel to out, rotations as quaternions so that sampling need not
// convert angles. On failure out may be partly filled; readClip() then drops the whole clip.
bool readKeys(const json& keys, float length, bool rotation, Keyframes& out, const std::string& ptr, std::string& error) {
    if (!keys.is_array() || keys.empty()) {
        error = ptr + ": expected a list of keys [time, x, y, z]";
        return false;
    }
    // Below the lowest allowed time, so a first key at 0 passes the growth test.
    float last = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        std::string kp = ptr + "/" + std::to_string(i);
        if (!k.is_array() || k.size() != 4) {
            error = kp + ": expected [time, x, y, z]";
            return false;
        }
        for (auto& v : k)
            if (!v.is_number()) {
                error = kp + ": expected numbers";
                return false;
            }
        float t = k[0].get<float>();
        Vec3 v(k[1].get<float>(), k[2].get<float>(), k[3].get<float>());
        // A number can be valid JSON and still be too large for a float. This comes before the
        // range tests because a comparison with NaN would not reject it.
        if (!std::isfinite(t) || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = kp + ": not a finite number";
            return false;
        }
        // The small margin lets a last key through that rounding has pushed just past the length:
        // 1.00005 in a 1 s clip is accepted.
        if (t < 0 || t > length + 1e-4f) {
            error = kp + ": time " + std::to_string(t) + " is outside the clip (0 to " + std::to_string(length) + ")";
            return false;
        }
        // Two keys at one time are refused as well, so neighbouring keys have a real span between
        // them for segmentAt() to divide by.
        if (t <= last) {
            error = kp + ": times must grow from key to key";
            return false;
        }
        last = t;
        out.times.push_back(t);
        if (rotation)
            out.turns.push_back(eulerDegrees(v));
        else
            out.values.push_back(v);
    }
    // q and -q are the same rotation, so flipping the sign changes no pose. Going forwards
    // compares each key with a neighbour that has already been settled, which brings the whole
    // track into line in one pass.
    if (rotation)  // neighbouring keys on the same side, so a turn takes the short way
        for (size_t i = 1; i < out.turns.size(); ++i)
            if (glm::dot(out.turns[i - 1], out.turns[i]) < 0) out.turns[i] = -out.turns[i];
    return true;
}

std::shared_ptr<AnimationClip> readClip(const std::string& setName, const std::string& name, const json& c,
                                        const std::string& ptr, std::string& error) {
    if (!c.is_object()) {
        error = ptr + ": expected an object";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->setName = setName;
    // Refusing unknown fields turns a misspelt name into an error instead of a silently used
    // default. "comment" is allowed and otherwise ignored.
    for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& key = it.key();
        if (key != "length" && key != "wrap" && key != "ease" && key != "parts" && key != "comment") {
            error = ptr + ": unknown field \"" + key + "\"";
            return nullptr;
        }
    }
    // localTime() takes a remainder by the length and the Animator divides by it, so 0 must not
    // get through. It is also read before the parts because readKeys() checks key times against
    // it.
    if (!c.contains("length") || !c["length"].is_number() || !(c["length"].get<float>() > 0)) {
        error = ptr + "/length: expected a length in seconds above 0";
        return nullptr;
    }
    clip->length = c["length"].get<float>();
    if (c.contains("wrap")) {
        const json& w = c["wrap"];
        std::string s = w.is_string() ? w.get<std::string>() : "";
        if (s == "loop") clip->wrap = WrapMode::Loop;
        else if (s == "once") clip->wrap = WrapMode::Once;
        else if (s == "clamp") clip->wrap = WrapMode::Clamp;
        else {
            error = ptr + "/wrap: expected \"loop\", \"once\" or \"clamp\"";
            return nullptr;
        }
    }
    if (c.contains("ease")) {
        const json& e = c["ease"];
        std::string s = e.is_string() ? e.get<std::string>() : "";
        if (s == "smooth") clip->eased = true;
        else if (s == "linear") clip->eased = false;
        else {
            error = ptr + "/ease: expected \"smooth\" or \"linear\"";
            return nullptr;
        }
    }
    if (!c.contains("parts") || !c["parts"].is_object()) {
        error = ptr + "/parts: expected an object of parts";
        return nullptr;
    }
    const json& parts = c["parts"];
    // The JSON library keeps object keys sorted, so tracks come out in order of part name, not in
    // the order of the document.
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        std::string pp = ptr + "/parts/" + it.key();
        if (!it->is_object()) {
            error = pp + ": expected an object with \"rot\", \"pos\" or \"scale\"";
            return nullptr;
        }
        ClipTrack tr;
        tr.part = it.key();
        for (auto ch = it->begin(); ch != it->end(); ++ch) {
            const std::string& k = ch.key();
            std::string cp = pp + "/" + k;
            bool ok;
            if (k == "rot") {
                ok = readKeys(*ch, clip->length, true, tr.rot, cp, error);
                // The bit records which channels the part really has; setting it before ok is
                // tested does no harm, as a failed read discards the track.
                tr.channels |= uint8_t(Channel::Rotation);
            } else if (k == "pos") {
                ok = readKeys(*ch, clip->length, false, tr.pos, cp, error);
                tr.channels |= uint8_t(Channel::Position);
            } else if (k == "scale") {
                ok = readKeys(*ch, clip->length, false, tr.scale, cp, error);
                tr.channels |= uint8_t(Channel::Scale);
            } else {
                error = cp + ": unknown channel (expected \"rot\", \"pos\" or \"scale\")";
                return nullptr;
            }
            if (!ok) return nullptr;
        }
        // A part with no channels is accepted but leaves no track.
        if (tr.channels) clip->tracks.push_back(std::move(tr));
    }
    return clip;
}

}  // namespace

// All or nothing: one bad clip makes the whole set null. An empty "clips" object is valid and
// gives an empty set.
std::shared_ptr<ClipSet> parseClipSet(const std::string& setName, const json& doc, std::string& error) {
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object()) {
        error = "/clips: expected an object of clips";
        return nullptr;
    }
    auto set = std::make_shared<ClipSet>();
    set->name = setName;
    const json& clips = doc["clips"];
    for (auto it = clips.begin(); it != clips.end(); ++it) {
        auto clip = readClip(setName, it.key(), *it, "/clips/" + it.key(), error);
        if (!clip) return nullptr;
        set->clips.push_back(std::move(clip));
    }
    return set;
}

}  // namespace bb
