// The loading screen: loads the target scene in the background while a bar fills.
#pragma once
#include <memory>
#include <string>

#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/ui.h"

namespace bb {

struct AsyncLoad;

class loadingscene : public Behaviour {
public:
    Ref<GameObject> loadobj;             // hidden when loading is complete
    std::string levelName = "Enter Scene Name";
    Ref<Image> loadingBarFiller;         // fill amount is the progress

    static void reflect(ClassBuilder<loadingscene>& c);
    void start() override;
    // What the bar shows for a load's progress: the progress, or full above 0.8.
    static float barFor(float progress);

private:
    Sequence LoadAsynchronously(std::string scene);
};

}  // namespace bb
