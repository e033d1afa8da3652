/*
 * Blends sampled clip tracks into one pose, held as deltas from the rest pose, and writes it to
 * the transforms. Binding turns track names into indices that the parts, the results and the layer
 * sums share. A frame clears the result, runs beginLayer, addClip for its clips and endLayer for
 * each layer in turn, and ends with apply.
 */
#include "platform/anim/pose.h"

namespace bb {

// Parents are tested before their children, so of several parts with the same name the first in
// child order wins.
Transform* findPart(Transform& root, std::string_view name) {
    if (name.empty() || root.gameObject().name() == name) return &root;
    for (GameObject* ch : root.gameObject().children())
        if (Transform* t = findPart(ch->transform(), name)) return t;
    return nullptr;
}

int PoseRig::partIndex(std::string_view name, Transform& root) {
    Transform* t = findPart(root, name);
    if (!t) return -1;
    // Compared by transform, not by name, so tracks of different clips that drive one part share
    // its index.
    for (size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].t.get() == t) return static_cast<int>(i);
    // The pose at first binding is the rest pose, kept for the component's life, so
    // a rebinding (a new controller) never takes an animated pose for the rest.
    Part p;
    p.t = Ref<Transform>(t);
    p.restPos = t->localPosition();
    p.restRot = t->localRotation();
    p.restScale = t->localScale();
    parts_.push_back(p);
    // The three vectors grow together and never shrink, so an index handed out earlier stays valid
    // in each.
    result_.emplace_back();
    layer_.emplace_back();
    return static_cast<int>(parts_.size() - 1);
}

std::vector<int> PoseRig::bind(const AnimationClip& clip, Transform& root) {
    std::vector<int> out;
    out.reserve(clip.tracks.size());
    for (const ClipTrack& tr : clip.tracks) {
        int i = partIndex(tr.part, root);
        // Channels add up over clips and are not removed, so apply still writes rest to a channel
        // whose clip has stopped.
        if (i >= 0) parts_[static_cast<size_t>(i)].channels |= tr.channels;
        // A missing part is stored too, because addClip pairs bindings with tracks by position.
        out.push_back(i);
    }
    return out;
}

void PoseRig::clear() {
    for (Delta& d : result_) d = Delta{};
}

void PoseRig::beginLayer() {
    // Only slots the last layer used need a reset; endLayer leaves the sums in place, so without
    // this they would leak into the next layer.
    for (int i : touched_) layer_[static_cast<size_t>(i)] = Sum{};
    touched_.clear();
}

void PoseRig::addClip(const AnimationClip& clip, const std::vector<int>& binding, float clipTime, float weight) {
    if (weight <= 0) return;
    const size_t n = std::min(binding.size(), clip.tracks.size());
    for (size_t k = 0; k < n; ++k) {
        int pi = binding[k];
        if (pi < 0) continue;
        const ClipTrack& tr = clip.tracks[k];
        Sum& s = layer_[static_cast<size_t>(pi)];
        // Listed once however many clips move the part; a second entry would make endLayer mix the
        // layer in twice.
        if (!s.touched) {
            s.touched = true;
            touched_.push_back(pi);
        }
        if (tr.channels & uint8_t(Channel::Rotation)) {
            Quat q = clip.sampleRotation(tr, clipTime);
            // Same hemisphere as what is already summed, so the average turns the short way.
            if (s.wRot > 0 && glm::dot(s.rot, q) < 0) q = -q;
            s.rot = s.rot + q * weight;
            s.wRot += weight;
        }
        if (tr.channels & uint8_t(Channel::Position)) {
            s.pos += clip.samplePosition(tr, clipTime) * weight;
            s.wPos += weight;
        }
        if (tr.channels & uint8_t(Channel::Scale)) {
            s.scale += clip.sampleScale(tr, clipTime) * weight;
            s.wScale += weight;
        }
    }
}

void PoseRig::endLayer(float layerWeight) {
    if (layerWeight <= 0) return;
    for (int pi : touched_) {
        const Sum& s = layer_[static_cast<size_t>(pi)];
        Delta& d = result_[static_cast<size_t>(pi)];
        if (s.wRot > 0) {
            Quat avg = glm::normalize(s.rot);
            // Clip weights below 1 let the lower layers show through: two clips at 0.25 in a full
            // layer move the result halfway to their average.
            float w = layerWeight * std::min(1.0f, s.wRot);
            if (glm::dot(d.rot, avg) < 0) avg = -avg;
            d.rot = w >= 1 ? avg : glm::normalize(glm::slerp(d.rot, avg, w));
        }
        // Example: x = 2 and x = 4, each at weight 0.25, sum to 1.5; divided by 0.5 that is 3, and
        // mixed by 0.5 from rest it gives 1.5.
        if (s.wPos > 0) d.pos = lerp(d.pos, s.pos / s.wPos, layerWeight * std::min(1.0f, s.wPos));
        if (s.wScale > 0) d.scale = lerp(d.scale, s.scale / s.wScale, layerWeight * std::min(1.0f, s.wScale));
    }
}

void PoseRig::apply() {
    for (size_t i = 0; i < parts_.size(); ++i) {
        const Part& p = parts_[i];
        Transform* t = p.t.get();
        if (!t) continue;
        const Delta& d = result_[i];
        // The delta stands on the right, so it turns the part within its rest orientation.
        if (p.channels & uint8_t(Channel::Rotation)) t->setLocalRotation(p.restRot * d.rot);
        if (p.channels & uint8_t(Channel::Position)) t->setLocalPosition(p.restPos + d.pos);
        if (p.channels & uint8_t(Channel::Scale)) t->setLocalScale(p.restScale * d.scale);
    }
}

}  // namespace bb
