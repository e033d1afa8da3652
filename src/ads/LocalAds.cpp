/*
 * Builds, times and closes the advert cards. showCard copies a prefab under the persistent layer
 * object, AdCard counts down or waits for Close, and finish reports one outcome to the listener
 * stored in ended. Callers set ended on the card that showCard returns.
 */
#include "ads/LocalAds.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace bb {

void AdCard::reflect(ClassBuilder<AdCard>& c) {
    c.field("countdown", &AdCard::countdown)
        .field("seconds", &AdCard::seconds)
        .field("closeButton", &AdCard::closeButton)
        .op("Close", &AdCard::Close);
}

// Unscaled time keeps the countdown at real speed when game time is slowed or stopped.
void AdCard::start() { shownAt_ = engine().time().unscaledTime(); }

void AdCard::update() {
    if (done_) return;
    // The back key closes a card as its button does (a child is never stuck).
    if (engine().input().getKeyDown("escape")) {
        Close();
        return;
    }
    if (seconds <= 0) return;
    const double left = seconds - (engine().time().unscaledTime() - shownAt_);
    // Rounded up: with seconds at 5 and 0.8 elapsed, the 4.2 left shows as 5, and 0 appears only
    // as the card finishes.
    if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0, left))));
    if (left <= 0) finish(Outcome::Finished);
}

void AdCard::Close() {
    if (done_) return;
    // Only a card with a running time can be skipped; one without is closed.
    finish(seconds > 0 ? Outcome::Skipped : Outcome::Closed);
}

void AdCard::finish(Outcome o) {
    done_ = true;
    Trace::event("ad", {{"card", gameObject().name()},
                        {"outcome", o == Outcome::Finished ? "finished" : o == Outcome::Skipped ? "skipped" : "closed"}});
    // The listener is moved out first, so it no longer depends on the card and can run after
    // destroy has been asked for.
    auto listener = std::move(ended);
    ended = nullptr;
    destroy(gameObject());
    if (listener) listener(o);
}

namespace localads {

GameObject* layer(Engine& engine) {
    Scene& keep = engine.persistentScene();
    // A layer marked for destruction would take a new card with it, so it is passed over and
    // another is made.
    for (GameObject* g : keep.roots())
        if (g->name() == "LocalAds" && !g->markedForDestroy()) return g;
    return keep.createObject("LocalAds");
}

AdCard* showCard(Engine& engine, const std::string& prefab) {
    GameObject* templ = engine.prefab(prefab);
    if (!templ) return nullptr;
    GameObject* copy = engine.instantiateIn(engine.persistentScene(), *templ, layer(engine));
    if (!copy) return nullptr;
    copy->setName(prefab);  // "LocalAds/AdVideo/Skip" for whoever taps it
    copy->setActive(true);
    Trace::event("ad", {{"card", copy->name()}, {"outcome", "shown"}});
    return copy->getComponent<AdCard>();
}

int openCards(Engine& engine) {
    int n = 0;
    engine.persistentScene().forEachObject([&](GameObject* g) {
        if (g->getComponent<AdCard>()) ++n;
    }, false);
    return n;
}

}  // namespace localads

}  // namespace bb
