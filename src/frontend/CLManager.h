// The level map: one button per level, open up to the stored "SavedQuest".
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/ui.h"

namespace bb {

class CLManager : public Behaviour {
public:
    int level = 0;                       // the stored current level, read at start
    std::string levelKey = "Quest";      // where the chosen level is stored
    std::vector<AssetRef<Sprite>> levelIcons;  // the icon of each open level
    Ref<GameObject> container;           // its children, in order, are the level buttons
    AssetRef<Sprite> lockImage;          // the icon of a locked level
    Ref<GameObject> Container1, Container2;  // hidden at start

    static void reflect(ClassBuilder<CLManager>& c);
    void start() override;
    void update() override;

    void setLevel(int selectedLevel);
};

}  // namespace bb
