#include "frontend/loadingscene.h"

#include "core/keys.h"
#include "core/script_helpers.h"

namespace bb {

void loadingscene::reflect(ClassBuilder<loadingscene>& c) {
    c.field("loadobj", &loadingscene::loadobj)
        .field("levelName", &loadingscene::levelName)
        .field("loadingBarFiller", &loadingscene::loadingBarFiller);
}

float loadingscene::barFor(float progress) {
    UnitFloat bar = progress;
    if (bar > 0.8f) bar = 1;
    return bar;
}

void loadingscene::start() {
    std::string target = levelName;
    // A target the game does not have would leave the bar waiting for ever.
    if (!engine().hasScene(target)) {
        logf("loading screen: no scene \"{}\" in this game; loading \"{}\" instead", target, scenes::MainMenu);
        target = scenes::MainMenu;
    }
    startSequence(LoadAsynchronously(target));
}

Sequence loadingscene::LoadAsynchronously(std::string scene) {
    std::shared_ptr<AsyncLoad> op = engine().loadSceneAsync(scene);
    while (true) {
        if (!op || op->failed) {
            // A scene file that cannot be read: the child goes back to the menu
            // rather than looking at a bar that never fills.
            logf("loading screen: \"{}\" could not be loaded", scene);
            if (scene != scenes::MainMenu) engine().loadScene(scenes::MainMenu);
            co_return;
        }
        if (op->isDone) {
            logf("Loading complete");
            setShown(loadobj, false);
            co_return;
        }
        if (loadingBarFiller) loadingBarFiller->fillAmount = barFor(op->progress);
        co_await nextFrame();
    }
}

}  // namespace bb
