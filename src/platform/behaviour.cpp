/*
 * Passes a behaviour's requests for sequences, timed invokes, copies and searches on to the
 * engine, handing over the behaviour itself where the work must be tied to it. The few checks made
 * here come before the engine is asked. Deactivating the object stops whatever sequences are still
 * counted as running.
 */
#include "platform/behaviour.h"

#include "platform/engine.h"
#include "platform/reflect.h"

namespace bb {

Behaviour::~Behaviour() = default;

void Behaviour::onActivationChanged(bool nowActive) {
    // Deactivating the object ends its sequences, as engines do; disabling the
    // behaviour alone does not.
    if (!nowActive && sequenceCount_ > 0) engine().sequences().stopAll(this);
}

SequenceId Behaviour::startSequence(Sequence s) {
    // Only the object's activity and the behaviour's life count here, so a disabled behaviour on
    // an active object may still start one. A refused start returns 0.
    if (!gameObject().activeInHierarchy() || !alive()) {
        logf("sequence not started: \"{}\" is inactive", gameObject().name());
        return 0;
    }
    return engine().sequences().start(this, std::move(s));
}

void Behaviour::stopSequence(SequenceId id) { engine().sequences().stop(id); }
void Behaviour::endSequence(SequenceId id) { engine().sequences().end(id); }
void Behaviour::stopAllSequences() { engine().sequences().stopAll(this); }
size_t Behaviour::runningSequences() const { return engine().sequences().countOwnedBy(this); }

// A period of 0 marks a single call, which is why invokeRepeating refuses it.
void Behaviour::invoke(std::string_view op, float delay) { engine().invoke(*this, op, delay, 0); }
void Behaviour::invokeRepeating(std::string_view op, float first, float period) {
    // Written as a negation so that a NaN period is refused too.
    if (!(period > 0)) {
        logf("invokeRepeating \"{}\": the period must be above 0, got {}", op, period);
        return;
    }
    engine().invoke(*this, op, first, period);
}
void Behaviour::cancelInvoke() { engine().cancelInvoke(*this, ""); }
void Behaviour::cancelInvoke(std::string_view op) {
    // The overload without a name passes an empty one to the engine, so an empty name given here
    // must not get through.
    if (!op.empty()) engine().cancelInvoke(*this, op);
}
bool Behaviour::isInvoking(std::string_view op) const { return engine().isInvoking(*this, op); }

GameObject* Behaviour::instantiate(GameObject& templ) { return engine().instantiate(templ); }
GameObject* Behaviour::instantiate(GameObject& templ, Vec3 p, Quat r) { return engine().instantiate(templ, p, r); }
GameObject* Behaviour::instantiate(GameObject& templ, Transform* parent) {
    return engine().instantiate(templ, parent ? &parent->gameObject() : nullptr);
}
void Behaviour::destroy(GameObject& obj, float delay) { engine().destroy(&obj, delay); }
void Behaviour::destroy(Component& c) { engine().destroy(&c); }

GameObject* Behaviour::find(std::string_view n) const { return engine().find(n); }
GameObject* Behaviour::findWithTag(std::string_view t) const { return engine().findWithTag(t); }
std::vector<GameObject*> Behaviour::findGameObjectsWithTag(std::string_view t) const {
    return engine().findGameObjectsWithTag(t);
}

}  // namespace bb
