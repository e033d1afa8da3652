/*
 * Lets the player past the privacy notice once acceptance is stored as 1: awake skips straight to
 * the loading objects, and AcceptPolicy stores the value and makes the same switch.
 */
#include "frontend/PrivacyPolicy.h"

#include "core/keys.h"
#include "core/script_helpers.h"
#include "platform/settings.h"

namespace bb {

void PrivacyPolicy::reflect(ClassBuilder<PrivacyPolicy>& c) {
    c.field("loadingobj", &PrivacyPolicy::loadingobj)
        .field("LoadingCanvas", &PrivacyPolicy::LoadingCanvas)
        .op("AcceptPolicy", &PrivacyPolicy::AcceptPolicy)
        .op("Exit", &PrivacyPolicy::Exit);
}

void PrivacyPolicy::awake() {
    if (engine().settings().getInt(keys::PrivacyPolicy) == 1) {
        setShown(loadingobj, true);
        setShown(LoadingCanvas, true);
        gameObject().setActive(false);
    }
}

void PrivacyPolicy::AcceptPolicy() {
    engine().settings().setInt(keys::PrivacyPolicy, 1);
    setShown(loadingobj, true);
    setShown(LoadingCanvas, true);
    gameObject().setActive(false);
}

// Leaving stores nothing, so without an earlier acceptance the notice appears again at the next
// launch.
void PrivacyPolicy::Exit() { engine().requestQuit(); }

}  // namespace bb
