/*
 * Puts one question in front of an action and runs the action only after the right answer. ask
 * finds or creates the gate through of, open stores the callback, draws the numbers and shows the
 * panel, and Answer or Close hides it again. The callback waits in pass_ while right_ holds the
 * winning button index; a new open replaces both, so one request is pending at a time.
 */
#include "frontend/ParentGate.h"

#include <algorithm>
#include <array>

#include "core/script_helpers.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace bb {

namespace {
Sequence hideNoticeAfter(Ref<Text> notice, std::string shown, float seconds) {
    co_await waitRealtime(seconds);
    // A later line replaced this one: that one hides itself.
    if (notice && notice->text == shown) notice->gameObject().setActive(false);
}
}  // namespace

void ParentGate::reflect(ClassBuilder<ParentGate>& c) {
    c.field("panel", &ParentGate::panel)
        .field("question", &ParentGate::question)
        .field("answers", &ParentGate::answers)
        .field("notice", &ParentGate::notice)
        .op("Answer", &ParentGate::Answer)
        .op("Close", &ParentGate::Close);
}

void ParentGate::awake() {
    setShown(panel, false);
    if (notice) notice->gameObject().setActive(false);
}

void ParentGate::say(const std::string& text) {
    if (!notice) return;
    notice->text = text;
    notice->gameObject().setActive(true);
    startSequence(hideNoticeAfter(notice, text, 3.0f));
}

std::string ParentGate::numberInWords(int n) {
    static const std::array<const char*, 10> ones = {"", "one", "two", "three", "four",
                                                     "five", "six", "seven", "eight", "nine"};
    static const std::array<const char*, 10> tens = {"", "", "twenty", "thirty", "forty",
                                                     "fifty", "sixty", "seventy", "eighty", "ninety"};
    // Numbers outside 20 to 99 fall back to digits, which keeps both table lookups in range; 40
    // gives "forty" with no hyphen.
    if (n < 20 || n > 99) return std::to_string(n);
    std::string s = tens[static_cast<size_t>(n / 10)];
    if (n % 10) s += std::string("-") + ones[static_cast<size_t>(n % 10)];
    return s;
}

// The first gate found in the scene wins, and the prefab is copied only when there is none, so
// later asks reuse that copy.
ParentGate* ParentGate::of(Engine& engine) {
    if (Scene* scene = engine.activeScene()) {
        ParentGate* found = nullptr;
        scene->forEachObject([&](GameObject* g) {
            if (!found) found = g->getComponent<ParentGate>();
        });
        if (found) return found;
        if (GameObject* templ = engine.prefab("ParentGate"))
            if (GameObject* copy = engine.instantiateIn(*scene, *templ, nullptr)) return copy->getComponent<ParentGate>();
    }
    logf("parent gate: no gate in this scene and no prefab \"ParentGate\": the request is dropped");
    return nullptr;
}

void ParentGate::ask(Engine& engine, std::function<void()> pass) {
    if (ParentGate* gate = of(engine)) gate->open(std::move(pass));
}

void ParentGate::open(std::function<void()> pass) {
    pass_ = std::move(pass);
    // Digits that differ, neither 0, so the wrong answers are real numbers of the
    // same digits and a child cannot tell them apart by length.
    int tensDigit = engine().random().range(2, 10);
    int onesDigit = engine().random().range(1, 10);
    // Equal digits would make the swapped number the same as the right one. The ones digit moves
    // up by one and 9 wraps to 1, so 44 becomes 45 and 99 becomes 91.
    if (onesDigit == tensDigit) onesDigit = onesDigit % 9 + 1;
    asked_ = tensDigit * 10 + onesDigit;
    // For 47 the choices are 47, 74 and 57; for 95, where the tens cannot go up, they are 95, 59
    // and 85.
    std::array<int, 3> choices = {asked_, onesDigit * 10 + tensDigit, asked_ + (tensDigit < 9 ? 10 : -10)};
    right_ = engine().random().range(0, 3);
    // The right number starts at index 0 and trades places with the entry at right_, which works
    // for right_ 0 too.
    std::swap(choices[0], choices[static_cast<size_t>(right_)]);
    if (question) question->text = "For grown-ups: tap " + numberInWords(asked_);
    for (size_t i = 0; i < answers.size() && i < choices.size(); ++i)
        if (answers[i]) answers[i]->text = std::to_string(choices[i]);
    gameObject().setActive(true);
    if (GameObject* p = panel.get()) popIn(*p);
    logf("parent gate: asked for {}", asked_);
}

bool ParentGate::isOpen() const { return isShown(panel) && gameObject().activeInHierarchy(); }

void ParentGate::Answer(int index) {
    if (!isOpen()) return;
    setShown(panel, false);
    // The callback leaves pass_ before it runs, so a second tap cannot run it again and the
    // callback may itself open a new question.
    auto pass = std::move(pass_);
    pass_ = nullptr;
    if (index != right_) {
        logf("parent gate: wrong answer, nothing done");
        return;
    }
    logf("parent gate: passed");
    if (pass) pass();
}

void ParentGate::Close() {
    setShown(panel, false);
    pass_ = nullptr;
}

}  // namespace bb
