// The pupil's HUD bars: health, power (the celebration camera's time) and stamina.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class NewHealthBarC : public Behaviour {
public:
    Ref<Image> health, power, stamina;  // fill bars
    Ref<GameObject> player;             // the object tagged "Player" when not set
    float maxHp = 0;
    double healthChange = 0;            // the health bar's last fill
    float barMultiply = 1.6f;
    float hptext = 100;
    // Defaults of a drawing this script does not perform.
    Vec2 maxHpBarPosition{20, 20}, hpBarPosition{152, 48}, mpBarPosition{152, 71}, expBarPosition{152, 94};
    Vec2 levelPosition{24, 86};
    int maxHpBarWidth = 310, maxHpBarHeigh = 115, barHeight = 19, expBarHeight = 8;
    std::string textStyle, hpTextStyle;

    static void reflect(ClassBuilder<NewHealthBarC>& c);
    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

    // Raises the character's health by amount, up to its maximum.
    void increaseHealth(int amount);
    // The bar's fill for a health value: health / 200, empty below 0.08.
    static double healthFill(float currentHealth);

private:
    GameObject* pupil();
};

}  // namespace bb
