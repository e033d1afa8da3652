// Effects a script asks for by name: a one-shot sound on its own audio source, a
// legacy animation clip on an object, the platform opening an address. Each is
// reported to the trace of a headless run.
#pragma once
#include <string>

#include "platform/assets.h"
#include "platform/audio/audio_clip.h"

namespace bb {

class Component;
class GameObject;

// Plays clip once on the audio source of the script's object, at volume (0..1).
// An empty clip field is skipped, as the scripts' optional sounds are; an object
// without a source says so once in the log.
void playOneShot(Component& on, const AssetRef<AudioClip>& clip, float volume);

// Plays the named legacy clip on the object's animation ("GameOver_Open").
void playAnimationClip(GameObject* object, const std::string& clip);

// Asks the platform to open an address (a store page). The address is a build
// setting, never outside input; the game's gate checks it and asks a grown-up first.
void openAddress(Component& from, const std::string& address);

}  // namespace bb
