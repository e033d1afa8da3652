#include "core/script_effects.h"

#include "platform/anim/animation.h"
#include "platform/object.h"
#include "platform/trace.h"

namespace bb {

void playOneShot(Component& on, const std::string& clip, float volume) {
    if (clip.empty()) return;
    Trace::event("sound", {{"clip", clip}, {"volume", volume}, {"object", on.gameObject().name()}});
}

void playAnimationClip(GameObject* object, const std::string& clip) {
    if (!object || clip.empty()) return;
    if (auto* anim = object->getComponent<Animation>()) anim->play(clip);
    Trace::event("animation", {{"clip", clip}, {"object", object->name()}});
}

void openAddress(const std::string& address) { Trace::event("open-address", {{"address", address}}); }

}  // namespace bb
