/*
 * Carries out the scripts' sound, animation and address requests; a sound or clip without a name
 * is skipped.
 */
#include "core/script_effects.h"

#include "platform/anim/animation.h"
#include "platform/device/device.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/trace.h"

namespace bb {

void playOneShot(Component& on, const AssetRef<AudioClip>& clip, float volume) {
    if (clip.name.empty()) return;
    if (auto* source = on.getComponent<AudioSource>()) {
        source->playOneShot(clip, volume);
        return;
    }
    // One flag serves the whole program, so only the first object found without a source is named
    // in the log.
    static bool said = false;
    if (!said) logf("\"{}\" has no audio source: its sounds are not played", on.gameObject().name());
    said = true;
}

void playAnimationClip(GameObject* object, const std::string& clip) {
    if (!object || clip.empty()) return;
    if (auto* anim = object->getComponent<Animation>()) anim->play(clip);
    // Traced even when the object has no Animation to play the clip.
    Trace::event("animation", {{"clip", clip}, {"object", object->name()}});
}

// The engine argument picks the platform's overload, so this does not call itself.
void openAddress(Component& from, const std::string& address) { bb::openAddress(from.engine(), address); }

}  // namespace bb
