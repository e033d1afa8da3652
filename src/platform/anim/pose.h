// The parts a clip player moves, their rest poses, and layered blending.
//
// Both clip players (the state machine Animator and the legacy Animation) blend the
// same way, layer by layer from the lowest:
//   result = identity (the rest pose)
//   per layer: the layer's clips are averaged by their weights, then
//              result = mix(result, layer pose, layer weight × min(1, clip weights))
// for each part and channel the layer's clips move; a layer leaves the rest alone. So
// a higher layer that moves only the arms overrides the arms and nothing else.
// Every frame, every bound channel is written (rest where nothing moves it).
#pragma once
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/object.h"

namespace bb {

class PoseRig {
public:
    // Binds a clip's tracks to parts below root: one part index per track, -1 for a
    // part the model does not have (that track is skipped).
    std::vector<int> bind(const AnimationClip& clip, Transform& root);
    size_t partCount() const { return parts_.size(); }
    // The part's transform, or nullptr when it is gone.
    Transform* part(size_t i) const { return parts_[i].t.get(); }

    void clear();  // the result goes back to the rest pose
    void beginLayer();
    void addClip(const AnimationClip& clip, const std::vector<int>& binding, float clipTime, float weight);
    void endLayer(float layerWeight);
    // Writes the result to the parts (rest ∘ result for every bound channel).
    void apply();

private:
    struct Part {
        Ref<Transform> t;
        Vec3 restPos{0, 0, 0};
        Quat restRot{1, 0, 0, 0};
        Vec3 restScale{1, 1, 1};
        uint8_t channels = 0;  // bound channels (Channel bits)
    };
    struct Delta {
        Quat rot{1, 0, 0, 0};
        Vec3 pos{0, 0, 0};
        Vec3 scale{1, 1, 1};
    };
    struct Sum {
        Quat rot{0, 0, 0, 0};
        Vec3 pos{0, 0, 0};
        Vec3 scale{0, 0, 0};
        float wRot = 0, wPos = 0, wScale = 0;
        bool touched = false;
    };
    int partIndex(std::string_view name, Transform& root);

    std::vector<Part> parts_;
    std::vector<Delta> result_;
    std::vector<Sum> layer_;
    std::vector<int> touched_;
};

// A descendant named name (depth first, the object itself for ""), or nullptr.
Transform* findPart(Transform& root, std::string_view name);

}  // namespace bb
