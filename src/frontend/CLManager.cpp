/*
 * Draws the level map from two stored numbers and turns a button press into a level load. The
 * value under levelKey picks the button whose animator runs, while SavedQuest decides which
 * buttons show their icon and which the lock. A press is tested against SavedQuest again, so the
 * icons themselves block nothing.
 */
#include "frontend/CLManager.h"

#include "core/keys.h"
#include "core/script_helpers.h"
#include "platform/anim/animator.h"
#include "platform/input.h"
#include "platform/settings.h"

namespace bb {

void CLManager::reflect(ClassBuilder<CLManager>& c) {
    c.field("level", &CLManager::level)
        .field("levelKey", &CLManager::levelKey)
        .field("levelIcons", &CLManager::levelIcons)
        .field("container", &CLManager::container)
        .field("lockImage", &CLManager::lockImage)
        .field("Container1", &CLManager::Container1)
        .field("Container2", &CLManager::Container2)
        .op("setLevel", &CLManager::setLevel);
}

namespace {
// The button's picture: a child image named "Icon" when it has one, else its own.
Image* iconOf(GameObject* button) {
    if (!button) return nullptr;
    if (Transform* t = button->transform().find("Icon"))
        if (auto* img = t->gameObject().getComponent<Image>()) return img;
    return button->getComponent<Image>();
}
}  // namespace

void CLManager::start() {
    setShown(Container1, false);
    setShown(Container2, false);
    level = engine().settings().getInt(levelKey);
    GameObject* list = container.get();
    if (!list) return;
    Transform& t = list->transform();
    // The stored level may lie outside the list, so it is checked before it serves as a child
    // index.
    if (level >= 0 && level < t.childCount())
        if (auto* anim = t.child(level)->gameObject().getComponent<Animator>()) anim->setEnabled(true);
    for (int i = 0; i < t.childCount(); ++i) {
        const int saved = engine().settings().getInt(keys::SavedQuest);
        Image* icon = iconOf(&t.child(i)->gameObject());
        if (!icon) continue;
        // With SavedQuest at 3, buttons 0 to 3 get their icons and 4 onward the lock. An open
        // button with no entry in levelIcons keeps its own picture.
        if (i <= saved && i < static_cast<int>(levelIcons.size())) icon->sprite = levelIcons[static_cast<size_t>(i)];
        // Button 12 is never given the lock picture.
        if (i != 12 && i > saved) icon->sprite = lockImage;
    }
}

void CLManager::update() {
    if (engine().input().platform() == Platform::Android && engine().input().getKey("escape")) {
        logf("Level locked");
        engine().loadScene(scenes::MainMenu);
    }
}

// The highest open level is itself playable: with SavedQuest at 3, level 3 loads and 4 is refused.
// The choice is stored before the loading scene starts.
void CLManager::setLevel(int selectedLevel) {
    if (engine().settings().getInt(keys::SavedQuest) < selectedLevel) {
        logf("Level locked");
        return;
    }
    engine().settings().setInt(levelKey, selectedLevel);
    engine().loadScene(scenes::Loading);
}

}  // namespace bb
