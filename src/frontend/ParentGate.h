// The parent gate: a question a grown-up answers before the game leaves itself
// (opening an address, sharing) or changes a parent's setting (advertisements).
//
// It sits on the root of the prefab "ParentGate" (a canvas above everything). A
// scene may hold one; otherwise the first ask places a copy in the running scene.
// The question asks to tap a number written in words ("forty-seven") among three
// numbers of the same digits: easy to read for an adult, not for a child of five.
// A wrong tap or Close shuts the gate and drops what was asked.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/ui.h"

namespace bb {

class ParentGate : public Behaviour {
public:
    Ref<GameObject> panel;           // the dialog, shown while a question is open
    Ref<Text> question;              // "For grown-ups: tap forty-seven"
    std::vector<Ref<Text>> answers;  // the labels of the three answer buttons
    Ref<Text> notice;                // a strip below the dialog ("Copied ..."), optional

    static void reflect(ClassBuilder<ParentGate>& c);
    void awake() override;

    // Asks the gate of the running scene; `pass` runs once, after a right answer.
    static void ask(Engine& engine, std::function<void()> pass);
    // The gate of the running scene (placed from the prefab when it has none).
    static ParentGate* of(Engine& engine);

    void open(std::function<void()> pass);
    bool isOpen() const;
    void Answer(int index);  // the answer buttons pass 0, 1, 2
    void Close();
    // Shows a line on the notice strip for 3 s of real time.
    void say(const std::string& text);
    // The number asked for (tests answer the gate through it).
    int asked() const { return asked_; }
    // Index of the right answer button.
    int rightIndex() const { return right_; }

    // "forty-seven" for 47 (21 to 99).
    static std::string numberInWords(int n);

private:
    std::function<void()> pass_;
    int asked_ = 0;
    int right_ = 0;
};

}  // namespace bb
