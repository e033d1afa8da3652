// The rewarded-video outcome of the skip offer in the level scene.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class watchvideo : public Behaviour {
public:
    std::string levelname;   // not used
    bool completed = false;  // not used

    static void reflect(ClassBuilder<watchvideo>& c);

    // The video was watched: the level counts as completed.
    void ifVideoWatched();
    // It was not: the level starts again.
    void ifVideoNotWatched();
    // Asks for a rewarded video; its outcome calls one of the two above.
    void watchVideo();
};

}  // namespace bb
