#include "platform/reflect.h"
#include "platform/ui/widgets.h"
#include "platform/video/video_player.h"

namespace bb {

// After the UI's classes: the screen is a UI graphic.
void registerVideoClasses() {
    ClassRegistry& r = ClassRegistry::get();
    r.add<VideoPlayer>("VideoPlayer");
    r.add<VideoScreen, Graphic>("VideoScreen");
}

}  // namespace bb
