// The school's people: the four pupils a child can be and the teachers by subject,
// each dressed on the kit's chibi model (platform/kit/character_builder.h).
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/kit/character_builder.h"

namespace bb {

template <class C>
class ClassBuilder;

// The look of each selectable pupil (0 to 3), of a classmate no child can pick
// (kClassmateOnlyLook) and of a teacher by subject ("maths", "chemistry", "sports").
inline constexpr int kClassmateOnlyLook = 4;
CharacterLook pupilLook(int index);
CharacterLook teacherLook(const std::string& subject);

// A scene file places a pupil or a teacher: the model is built as a child "Model" when
// it wakes (feet at the object's origin), unless the object already has that child.
//   { "type": "CharacterModel", "fields": { "pupil": 2 } }          a pupil
//   { "type": "CharacterModel", "fields": { "teacher": "sports" } }  a teacher
class CharacterModel : public Behaviour {
public:
    int pupil = 0;                        // which pupil's look (0 to 3, or kClassmateOnlyLook)
    std::string teacher;                  // a teacher's subject instead ("maths", "chemistry", "sports")
    std::string controller = "humanoid";  // the model's state machine; empty: none

    static void reflect(ClassBuilder<CharacterModel>& c);
    void awake() override;
};

}  // namespace bb
