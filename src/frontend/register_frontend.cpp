/*
 * Fills the one ClassRegistry with the front end's script classes and then installs the address
 * gate. Each string is spelt exactly like the C++ type beside it, odd spellings included, so
 * renaming a type here means deciding about its string as well. Some entries, such as Manager and
 * SceneButton, have no header of their own name in the list above, so dropping an include can take
 * more than one class with it.
 */
#include "frontend/ButtonAnimationMainMenu.h"
#include "frontend/CLManager.h"
#include "frontend/CLProgress.h"
#include "frontend/ClassSelection.h"
#include "frontend/GameAddresses.h"
#include "frontend/LoadingOnMainMenu.h"
#include "frontend/MianMenuCameraScript.h"
#include "frontend/Modes.h"
#include "frontend/NarrowScreenFraming.h"
#include "frontend/ParentGate.h"
#include "frontend/ParentSettings.h"
#include "frontend/PrivacyPolicy.h"
#include "frontend/StarterSettings.h"
#include "frontend/gameplay.h"
#include "frontend/loadingscene.h"
#include "frontend/mainmenu.h"
#include "frontend/sharetext.h"
#include "frontend/watchvideo.h"

namespace bb {

// Taken by reference, so the entries land in the shared registry and not in a copy.
void registerFrontendClasses() {
    auto& r = ClassRegistry::get();
    r.add<CLProgress>("CLProgress");
    r.add<watchvideo>("watchvideo");
    r.add<mainmenu>("mainmenu");
    r.add<ButtonAnimationMainMenu>("ButtonAnimationMainMenu");
    r.add<LoadingOnMainMenu>("LoadingOnMainMenu");
    r.add<PrivacyPolicy>("PrivacyPolicy");
    r.add<Modes>("Modes");
    r.add<sharetext>("sharetext");
    r.add<MianMenuCameraScript>("MianMenuCameraScript");
    r.add<NarrowScreenFraming>("NarrowScreenFraming");
    r.add<StarterSettings>("StarterSettings");
    r.add<DontDestroyOnloadC>("DontDestroyOnloadC");
    r.add<LockMouseC>("LockMouseC");
    r.add<Manager>("Manager");
    r.add<CLManager>("CLManager");
    r.add<loadingscene>("loadingscene");
    r.add<ParentGate>("ParentGate");
    r.add<ParentSettings>("ParentSettings");
    r.add<SceneButton>("SceneButton");
    r.add<ClassSelection>("ClassSelection");
    r.add<gameplay>("gameplay");
    installAddressGate();
}

}  // namespace bb
