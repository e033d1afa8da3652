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
// the call that started it. A Sequence made and never started is a compile warning.
//
// Ending one: stopSequence(id) ends it where it waits, and nothing more of it runs.
// endSequence(id) lets it end cleanly: its timed and frame waits (the one it is in
// and every later one) return at once, so it runs its remaining steps to its end in
// the same pass (a skipped cut-scene still reaches its closing state); waitUntil
// still waits for its condition. One that loops on without ever ending is stopped
// after kMaxEndingSteps steps with a log line.
//
// A sequence that stops on an error logs its owner's class, object path and name:
//   sequence "Blink" of Blinker on "Canvas/Lamp" stopped: the object was destroyed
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

class [[nodiscard]] Sequence {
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

// The name of the function a sequence was made by, filled in where the frame is made.
struct SequenceName {
    explicit SequenceName(const char* n) : text(n) {}
    const char* text;
};

struct SequencePromise {
    // The default argument is evaluated in the coroutine itself: it names it.
    explicit SequencePromise(SequenceName n = SequenceName(__builtin_FUNCTION())) : name(n.text) {}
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
    const char* name;  // of this frame's function, nested ones included
    SequenceId id = 0;
    WaitKind wait = WaitKind::None;
    bool killed = false;
    uint32_t ownerEpoch = 0;  // the owner's sequenceEpoch_ when it started
    bool ending = false;     // root only: endSequence asked; waits return at once
    int endingSteps = 0;
    double wakeAt = 0;
    uint64_t frame = 0;
    std::function<bool()> until;

    // Nothing more of it runs: it was killed, its owner is destroyed, or its owner
    // stopped all its sequences since it started.
    bool stopped() const;
};

// The awaitables. They only make sense inside a Sequence. A timed or frame wait
// does not suspend a sequence that is ending (await_suspend returns false).
struct WaitSeconds {
    double seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(SequenceCoroutine h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(SequenceCoroutine h) const noexcept;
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
    static constexpr int kMaxEndingSteps = 10000;

    SequenceScheduler();
    ~SequenceScheduler();

    // Clocks the waits compare against; set by the engine each frame.
    double scaledNow = 0;
    double realNow = 0;
    uint64_t frame = 0;

    SequenceId start(Behaviour* owner, Sequence s);
    void stop(SequenceId id);
    void end(SequenceId id);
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
