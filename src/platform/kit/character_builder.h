// Chibi character models made of separate part meshes (so clips can move them):
// the head a third of the height, a round body, short limbs, sphere hands, big dark
// eyes with a white highlight. The parts follow the rig of platform/anim/rig.h. Which
// characters a game has, and how each looks, is the game's.
#pragma once
#include <string>

#include "platform/anim/rig.h"
#include "platform/math.h"

namespace bb {

class GameObject;
class Scene;

struct CharacterLook {
    Color skin = Color::hex(0xF1C27D);
    Color hair = Color::hex(0x4A2C1A);
    Color shirt = Color::hex(0x219EBC);
    Color trousers = Color::hex(0x2B2D42);
    Color shoes = Color::hex(0x6C4A3A);
    int hairStyle = 0;     // 0 short, 1 long, 2 bunches, 3 spiky
    float height = 1.2f;   // units; the parts are sized for 1.2
    std::string controller = "humanoid";  // its Animator's machine; empty: none
};

// Builds the model (parts, meshes, and an Animator with the look's controller).
GameObject* buildCharacterModel(Scene& scene, const std::string& name, const CharacterLook& look,
                                GameObject* parent = nullptr);

}  // namespace bb
