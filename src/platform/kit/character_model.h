// Chibi character models made of separate part meshes (so clips can move them):
// the head a third of the height, a round body, short limbs, sphere hands, big dark
// eyes with a white highlight. The parts follow the rig of platform/anim/rig.h.
#pragma once
#include <string>

#include "platform/anim/rig.h"
#include "platform/behaviour.h"
#include "platform/math.h"

namespace bb {

class GameObject;
class Scene;
template <class C>
class ClassBuilder;

struct CharacterLook {
    Color skin = Color::hex(0xF1C27D);
    Color hair = Color::hex(0x4A2C1A);
    Color shirt = Color::hex(0x219EBC);
    Color trousers = Color::hex(0x2B2D42);
    Color shoes = Color::hex(0x6C4A3A);
    int hairStyle = 0;     // 0 short, 1 long, 2 bunches, 3 spiky
    float height = 1.2f;   // a pupil; teachers 1.7
    std::string controller = "humanoid";  // its Animator's machine; empty: none
};

// The look of each selectable pupil (0 to 3) and of a teacher by subject
// ("maths", "chemistry", "sports").
CharacterLook pupilLook(int index);
CharacterLook teacherLook(const std::string& subject);

// Builds the model (parts, meshes, and an Animator with the look's controller).
GameObject* buildCharacterModel(Scene& scene, const std::string& name, const CharacterLook& look,
                                GameObject* parent = nullptr);

// The same from a scene file: builds the model as a child "Model" when it wakes
// (feet at the object's origin), unless the object already has that child.
//   { "type": "CharacterModel", "fields": { "pupil": 2 } }          a pupil
//   { "type": "CharacterModel", "fields": { "teacher": "sports" } }  a teacher
class CharacterModel : public Behaviour {
public:
    int pupil = 0;                        // which pupil's look (0 to 3)
    std::string teacher;                  // a teacher's subject instead ("maths", "chemistry", "sports")
    std::string controller = "humanoid";  // the model's state machine; empty: none

    static void reflect(ClassBuilder<CharacterModel>& c);
    void awake() override;
};

}  // namespace bb
