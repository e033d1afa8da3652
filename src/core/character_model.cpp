#include "core/character_model.h"

#include "platform/anim/animator.h"
#include "platform/reflect.h"

namespace bb {

CharacterLook pupilLook(int index) {
    // Each pupil known at a glance by hair shape and shirt colour, skin tones mixed.
    CharacterLook l;
    switch (index == kClassmateOnlyLook ? index : index & 3) {
        case 0: l.shirt = Color::hex(0xFFB703); l.hair = Color::hex(0x4A2C1A); l.hairStyle = 3; break;
        case 1: l.shirt = Color::hex(0xE76F51); l.hair = Color::hex(0x1B1B1B); l.hairStyle = 2;
                l.skin = Color::hex(0x8D5524); break;
        case 2: l.shirt = Color::hex(0x52B788); l.hair = Color::hex(0xD9A441); l.hairStyle = 1;
                l.skin = Color::hex(0xFFDBAC); break;
        case kClassmateOnlyLook:  // pupil 1 recoloured: a fifth child for crowds of five
            l.shirt = Color::hex(0xF28DB2); l.trousers = Color::hex(0x3A6EA5); l.hair = Color::hex(0xA0522D);
            l.hairStyle = 2; l.skin = Color::hex(0xE0AC69);
            break;
        default: l.shirt = Color::hex(0x7B61FF); l.hair = Color::hex(0x2E1B10); l.hairStyle = 0;
                 l.skin = Color::hex(0xC68642); break;
    }
    return l;
}

CharacterLook teacherLook(const std::string& subject) {
    CharacterLook l;
    l.height = 1.7f;
    l.hairStyle = 1;
    l.trousers = Color::hex(0x3D405B);
    if (subject == "chemistry") {
        l.shirt = Color::hex(0xF7F7F7);  // the lab coat
        l.hair = Color::hex(0x7A7A7A);
        l.hairStyle = 0;
    } else if (subject == "sports") {
        l.shirt = Color::hex(0x2A9D8F);  // the tracksuit
        l.trousers = Color::hex(0x264653);
        l.hair = Color::hex(0x1B1B1B);
        l.hairStyle = 0;
        l.skin = Color::hex(0xE0AC69);
    } else {
        l.shirt = Color::hex(0x5B6CC2);  // maths
        l.hair = Color::hex(0x6B3E26);
    }
    return l;
}

void CharacterModel::reflect(ClassBuilder<CharacterModel>& c) {
    c.order(-200)  // built before the scripts that look for its parts start
        .field("pupil", &CharacterModel::pupil)
        .field("teacher", &CharacterModel::teacher)
        .field("controller", &CharacterModel::controller);
}

void CharacterModel::awake() {
    if (gameObject().findChild("Model") || !gameObject().scene()) return;
    CharacterLook look = teacher.empty() ? pupilLook(pupil) : teacherLook(teacher);
    // An Animator that the scene file puts on this object drives the model, so other
    // scripts' fields can name it in the file (the model is only built now).
    Animator* own = getComponent<Animator>();
    look.controller = own ? "" : controller;
    buildCharacterModel(*gameObject().scene(), "Model", look, &gameObject());
    if (own) {
        if (own->controller.name.empty()) own->setController(controller);
        else own->setController(own->controller.ptr);  // binds the parts just built
    }
}

}  // namespace bb
