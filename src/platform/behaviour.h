// The base of every behaviour script.
//
// Per frame the engine calls, in this order (see engine.h for the whole loop):
//   fixedUpdate  zero or more times, once per 0.02 s of scaled time
//   update       once
//   (sequences and invokes resume)
//   lateUpdate   once
//   onGUI        once, when the immediate-mode GUI draws
// A behaviour gets none of these until start has run, and none while it is not
// active and enabled. A class that does not override a step is dropped from that
// step's dispatch after its first call, so empty steps cost nothing.
//
// The engine's services are reached through the engine, never through names of the
// behaviour's own: engine().time(), engine().input(), engine().settings(),
// engine().random(). A script field may then take any name (`time`, `input`,
// `random`) without hiding a service.
#pragma once
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/sequence.h"

namespace bb {

class Collider;
struct Collision;
struct ControllerColliderHit;
class Time;
class Input;
class Settings;
class Random;
struct OpInfo;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // ---- lifecycle ---------------------------------------------------------
    virtual void start() {}
    virtual void update() { wantsUpdate_ = false; }
    virtual void fixedUpdate() { wantsFixedUpdate_ = false; }
    virtual void lateUpdate() { wantsLateUpdate_ = false; }
    virtual void onGUI() { wantsGUI_ = false; }

    // Physics contacts, sent to every behaviour on both objects after the step.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& c) {}
    virtual void onCollisionStay(const Collision& c) {}
    virtual void onCollisionExit(const Collision& c) {}
    virtual void onControllerColliderHit(const ControllerColliderHit& hit) {}

    bool started() const { return started_; }
    // False once the class has shown it has no onGUI (the GUI pass then skips it).
    bool wantsGUI() const { return wantsGUI_; }

    // ---- timed sequences ---------------------------------------------------
    SequenceId startSequence(Sequence s);
    void stopSequence(SequenceId id);
    // Runs the sequence's remaining steps now, its waits cut short (sequence.h).
    void endSequence(SequenceId id);
    void stopAllSequences();
    size_t runningSequences() const;

    // ---- invoke by name (scaled time; names from the operation registry) ----
    void invoke(std::string_view operation, float delay);
    void invokeRepeating(std::string_view operation, float firstDelay, float period);
    void cancelInvoke();
    void cancelInvoke(std::string_view operation);
    bool isInvoking(std::string_view operation) const;

    // ---- services: engine().time(), engine().input(), engine().settings(),
    // engine().random(), which no field of a script can hide. The bare names are
    // deleted rather than absent, so a bare random() cannot quietly reach C's.
    Time& time() const = delete;
    Input& input() const = delete;
    Settings& settings() const = delete;
    Random& random() const = delete;

    // ---- objects -----------------------------------------------------------
    // A copy of the template (a prefab or any object), named "<name>(Clone)".
    GameObject* instantiate(GameObject& templ);
    GameObject* instantiate(GameObject& templ, Vec3 position, Quat rotation);
    GameObject* instantiate(GameObject& templ, Transform* parent);
    void destroy(GameObject& obj, float delay = 0);
    void destroy(Component& c);

    // Searches over the loaded scenes (the running one and the objects kept across loads).
    GameObject* find(std::string_view nameOrPath) const;  // active objects only
    GameObject* findWithTag(std::string_view tag) const;  // active objects only
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;

protected:
    Behaviour() { isBehaviour_ = true; }

private:
    friend class Engine;
    friend class Scene;
    friend class SequenceScheduler;
    friend struct SequencePromise;
    void onActivationChanged(bool nowActive) override;

    bool started_ = false;
    bool startQueued_ = false;
    bool wantsUpdate_ = true;
    bool wantsFixedUpdate_ = true;
    bool wantsLateUpdate_ = true;
    bool wantsGUI_ = true;
    int dispatchIndex_ = -1;   // place in the engine's dispatch list, -1 when not in it
    int invokeCount_ = 0;
    int sequenceCount_ = 0;
    // Raised by stopAll: the sequences started before it read as stopped, so ending
    // them all costs nothing per sequence (the sweep frees them).
    uint32_t sequenceEpoch_ = 0;
};

}  // namespace bb

#include "platform/engine.h"

namespace bb {
template <class T>
T* Behaviour::findObjectOfType(bool includeInactive) const {
    return engine().findObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> Behaviour::findObjectsOfType(bool includeInactive) const {
    return engine().findObjectsOfType<T>(includeInactive);
}
}  // namespace bb
