// A quiz answer button shows once its answer is written on it: the quiz writes the four
// answers one after another, and an empty yellow box reads as a broken button.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class Text;

class OptionReveal : public Behaviour {
public:
    Ref<Text> label;  // the answer's text (found as the child "Label" when unset)

    static void reflect(ClassBuilder<OptionReveal>& c);
    void start() override;
    void lateUpdate() override;

private:
    void show(bool on, bool pop);
    bool shown_ = true;
};

}  // namespace bb
