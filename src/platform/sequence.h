// Timed sequences: C++20 coroutines owned by the behaviour that starts them.
//
//   Sequence Behaviourish::Blink() {
//       co_await wait(2.0f);          // 2 s of scaled time (never ends at time scale 0)
//       co_await waitRealtime(1.0f);  // 1 s of real time, whatever the scale
//       co_await nextFrame();
//       co_await waitUntil([this] { return ready; });
//       co_await Other();             // runs another sequence to its end, as one step
//   }
//   startSequence(Blink());
//
// A sequence runs at once up to its first wait, then the engine resumes it once
// per frame, after update. Destroying or deactivating its owner ends it safely (its
// frame is destroyed the next time the engine looks at it, never while it runs).
// No capturing lambda coroutines and no reference parameters: a sequence outlives
// the call that started it.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/coroutine.h"
#include "platform/handle.h"

namespace bb {

class Behaviour;
class SequenceScheduler;
struct SequencePromise;
using SequenceCoroutine = co::coroutine_handle<SequencePromise>;
using SequenceId = uint64_t;

enum class WaitKind : uint8_t { None, Scaled, Realtime, Frame, Until };

class Sequence {
public:
    using promise_type = SequencePromise;
    explicit Sequence(SequenceCoroutine h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence();
    SequenceCoroutine release() { return std::exchange(h_, {}); }

    // Awaiting a sequence inside another runs it nested, to its end.
    bool await_ready() const noexcept;
    co::coroutine_handle<> await_suspend(SequenceCoroutine parent) noexcept;
    void await_resume() const noexcept {}

private:
    SequenceCoroutine h_;
};

struct SequencePromise {
    // Frames come from a pool: starting and finishing a sequence allocates nothing
    // in the steady state.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    Sequence get_return_object() { return Sequence(SequenceCoroutine::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        co::coroutine_handle<> await_suspend(SequenceCoroutine h) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    // The outermost sequence of a nest holds the wait state and the owner.
    SequencePromise* root = this;
    co::coroutine_handle<> continuation;  // the awaiting parent, when nested
    SequenceCoroutine leaf;               // root only: the innermost sequence to resume

    SequenceScheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;  // identity only: may be gone, see ownerRef
    Ref<Behaviour> ownerRef;
    SequenceId id = 0;
    WaitKind wait = WaitKind::None;
    bool killed = false;
    double wakeAt = 0;
    uint64_t frame = 0;
    std::function<bool()> until;
};

// The awaitables. They only make sense inside a Sequence.
struct WaitSeconds {
    double seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(SequenceCoroutine h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(SequenceCoroutine h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(SequenceCoroutine h);
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) { return {seconds, false}; }
inline WaitSeconds waitRealtime(float seconds) { return {seconds, true}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> c) { return {std::move(c)}; }

// Runs every live sequence and every pending invoke of the engine.
class SequenceScheduler {
public:
    SequenceScheduler();
    ~SequenceScheduler();

    // Clocks the waits compare against; set by the engine each frame.
    double scaledNow = 0;
    double realNow = 0;
    uint64_t frame = 0;

    SequenceId start(Behaviour* owner, Sequence s);
    void stop(SequenceId id);
    void stopAll(Behaviour* owner);
    // Resume every sequence whose wait is over (those started during the pass wait
    // for the next frame).
    void resume();
    // Destroy the frames of killed sequences (never while one runs).
    void sweep();
    size_t liveCount() const { return live_; }
    size_t countOwnedBy(const Behaviour* owner) const;

private:
    void destroyRoot(SequenceCoroutine h);
    std::vector<SequenceCoroutine> roots_;
    SequenceId nextId_ = 1;
    size_t live_ = 0;
    bool resuming_ = false;
    bool dirty_ = false;  // a killed or finished sequence awaits the sweep
    SequencePromise* running_ = nullptr;
};

}  // namespace bb
