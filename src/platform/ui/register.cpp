/*
 * Adds the UI component classes to the shared ClassRegistry under their names, giving Graphic as a
 * second type for Image and Text, then registers the sprite loader.
 */
#include "platform/reflect.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widgets.h"

namespace bb {

void registerUiClasses() {
    ClassRegistry& r = ClassRegistry::get();
    r.add<Canvas>("Canvas");
    r.add<RectTransform>("RectTransform");
    r.add<CanvasGroup>("CanvasGroup");
    r.add<Modal>("Modal");
    r.add<Graphic>("Graphic");
    r.add<Image, Graphic>("Image");
    r.add<Text, Graphic>("Text");
    r.add<Button>("Button");
    r.add<Scrollbar>("Scrollbar");
    r.add<PopIn>("PopIn");
    registerSpriteLoader();
}

}  // namespace bb
