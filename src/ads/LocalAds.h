// The game's own stand-ins for the three advertising services: they show only the
// game's own content (a banner strip, a full-screen card, a short clip with a
// countdown), need no network and report what the managers listen for.
//
// Cards are copies of the prefabs "AdBanner", "AdInterstitial" and "AdVideo", kept
// under one object that lives across scene loads, so a card asked for just before a
// scene load stays on screen in the next scene until it is closed.
#pragma once
#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/ui.h"

namespace bb {

class VideoPlayer;

// On the root of each card prefab.
class AdCard : public Behaviour {
public:
    enum class Outcome { Closed, Skipped, Finished };

    Ref<Text> countdown;   // video cards: seconds left
    float seconds = 0;     // video cards: how long the clip runs (real time)
    Ref<GameObject> closeButton;  // video cards: shown as "Skip" from the start

    std::function<void(Outcome)> ended;  // the service's listener

    static void reflect(ClassBuilder<AdCard>& c);
    void start() override;
    void update() override;

    void Close();  // the close (or skip) button and the back key

private:
    void finish(Outcome o);
    double shownAt_ = 0;
    bool done_ = false;
};

namespace localads {

// The object the cards live under (made on first use, kept across loads).
GameObject* layer(Engine& engine);
// A copy of a card prefab under the layer, shown; nullptr when the prefab is missing.
AdCard* showCard(Engine& engine, const std::string& prefab);
// Cards open now (tests).
int openCards(Engine& engine);

}  // namespace localads

}  // namespace bb
