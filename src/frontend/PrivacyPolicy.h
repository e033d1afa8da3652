// The privacy notice: shown until it has been accepted once, then the loading bar.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class PrivacyPolicy : public Behaviour {
public:
    Ref<GameObject> loadingobj;
    Ref<GameObject> LoadingCanvas;

    static void reflect(ClassBuilder<PrivacyPolicy>& c);
    void awake() override;

    void AcceptPolicy();
    void Exit();
};

}  // namespace bb
