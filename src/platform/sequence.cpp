/*
 * Runs coroutines in steps from a pass the engine makes each frame, and keeps their freed frames
 * in a pool for reuse. start() runs a new root up to its first wait. The awaitables note in the
 * root promise what it waits for and, as its leaf, which frame to continue; resume() checks that
 * against the clocks and continues the leaf. A nested sequence uses the wait state of its root:
 * control passes down on co_await and back up at the child's final suspend. Stopping only marks a
 * root, through killed or its owner's epoch, and the frame is destroyed later by sweep().
 */
#include "platform/sequence.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/behaviour.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace bb {

// ---- frame pool -----------------------------------------------------------
namespace {
// Sizes are rounded up to blocks of 64 bytes, with one free list per block count. A frame of 100
// bytes gives (100 + 63) / 64 = 2, so it takes 128 bytes from list 2. The largest pooled count is
// 63 blocks, 4032 bytes.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB frames are pooled
// The link lies in the freed frame's own memory, so the lists need no storage beyond their heads.
struct FreeNode { FreeNode* next; };
FreeNode* g_free[kClasses] = {};
}  // namespace

void* SequencePromise::operator new(std::size_t size) {
    std::size_t c = (size + kClass - 1) / kClass;
    if (c < kClasses && g_free[c]) {
        FreeNode* n = g_free[c];
        g_free[c] = n->next;
        return n;
    }
    if (c < kClasses) return ::operator new(c * kClass);
    return ::operator new(size);
}

// The same rounding as in operator new must be used here, or a block would land in a list for
// larger frames. Pooled blocks stay in their list for reuse and do not go back to the heap.
void SequencePromise::operator delete(void* p, std::size_t size) noexcept {
    std::size_t c = (size + kClass - 1) / kClass;
    if (c < kClasses) {
        auto* n = static_cast<FreeNode*>(p);
        n->next = g_free[c];
        g_free[c] = n;
        return;
    }
    ::operator delete(p);
}

// ---- Sequence ---------------------------------------------------------------
Sequence::~Sequence() {
    // After release() the handle is empty and the scheduler owns the frame. A child being awaited
    // is still held by a Sequence in its parent's frame, so destroying a root destroys the whole
    // nest.
    if (h_) h_.destroy();
}

bool Sequence::await_ready() const noexcept { return !h_ || h_.done(); }

// The child takes over the parent's root, so however deep the nest, its waits are recorded in one
// place. Returning the child's handle starts it at once, within the same resume.
co::coroutine_handle<> Sequence::await_suspend(SequenceCoroutine parent) noexcept {
    SequencePromise& child = h_.promise();
    SequencePromise* root = parent.promise().root;
    child.root = root;
    child.continuation = parent;
    child.scheduler = root->scheduler;
    child.owner = root->owner;
    root->leaf = h_;
    root->wait = WaitKind::None;
    return h_;
}

co::coroutine_handle<> SequencePromise::FinalAwaiter::await_suspend(SequenceCoroutine h) noexcept {
    SequencePromise& p = h.promise();
    // A stopped root does not continue its parent: the no-op handle gives control back to whoever
    // called resume, and the frames wait to be destroyed.
    if (p.continuation && !p.root->stopped()) {
        auto parent = SequenceCoroutine::from_address(p.continuation.address());
        p.root->leaf = parent;
        p.root->wait = WaitKind::None;
        return p.continuation;
    }
    return co::noop_coroutine();
}

bool SequencePromise::stopped() const {
    if (killed) return true;
    if (!owner) return false;
    // An epoch that has moved on since the start means stopAll was called: a sequence started at
    // epoch 3 is stopped once the owner is at 4, while one started after that carries 4 and runs.
    const Behaviour* o = ownerRef.get();
    return !o || o->sequenceEpoch_ != ownerEpoch;
}

namespace {

// Who ran the sequence that stopped, and why: its name, the owner's class and path.
void logStopped(const SequencePromise& failed, const char* why) {
    const SequencePromise& r = *failed.root;
    std::string where;
    if (Behaviour* o = r.ownerRef.get())
        where = fmt::format(" of {} on \"{}\"", o->classInfo() ? o->classInfo()->name : std::string("a behaviour"),
                            o->gameObject().path());
    else
        where = " of a destroyed behaviour";
    std::string name = fmt::format("\"{}\"", failed.name);
    // A nested failure names both functions, as in "Other" (in "Blink").
    if (&failed != &r) name += fmt::format(" (in \"{}\")", r.name);
    logf("sequence {}{} stopped: {}", name, where, why);
}

}  // namespace

// An error in a nested sequence is not rethrown in its parent. Marking the root killed makes the
// final suspend stay out of the parent, so the whole nest ends.
void SequencePromise::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        logStopped(*this, e.what());
    } catch (...) {
        logStopped(*this, "unknown error");
    }
    root->killed = true;
}

namespace {

// True when the wait returns at once: its sequence is ending.
bool endingPassesWait(SequencePromise* r) {
    if (!r->ending) return false;
    // The first 10000 waits after the request pass; the next one logs and kills the root, and
    // returning false lets that wait suspend so the loop gives up control.
    if (++r->endingSteps <= SequenceScheduler::kMaxEndingSteps) return true;
    logStopped(r->leaf ? r->leaf.promise() : *r,
               "it was asked to end but kept waiting past its step limit");
    r->killed = true;
    return false;
}

}  // namespace

// ---- awaitables -------------------------------------------------------------
bool WaitSeconds::await_suspend(SequenceCoroutine h) const noexcept {
    SequencePromise* r = h.promise().root;
    r->leaf = h;
    if (endingPassesWait(r)) return false;
    if (realtime) {
        r->wait = WaitKind::Realtime;
        r->wakeAt = r->scheduler->realNow + seconds;
    } else {
        r->wait = WaitKind::Scaled;
        // At scaledNow 5.0, a wait of 2 seconds is over in the first pass where scaledNow is 7.0
        // or more.
        r->wakeAt = r->scheduler->scaledNow + seconds;
    }
    return true;
}

bool WaitNextFrame::await_suspend(SequenceCoroutine h) const noexcept {
    SequencePromise* r = h.promise().root;
    r->leaf = h;
    if (endingPassesWait(r)) return false;
    r->wait = WaitKind::Frame;
    // A wait begun in frame 10 is over when the scheduler's frame is 11 or more.
    r->frame = r->scheduler->frame;
    return true;
}

// Reached only if the condition was false in await_ready. It moves to the root, where resume()
// tests it once per pass; endingPassesWait is not asked, so an ending sequence still waits here.
void WaitUntil::await_suspend(SequenceCoroutine h) {
    SequencePromise* r = h.promise().root;
    r->leaf = h;
    r->wait = WaitKind::Until;
    r->until = std::move(condition);
}

// ---- scheduler --------------------------------------------------------------
SequenceScheduler::SequenceScheduler() { roots_.reserve(256); }

SequenceScheduler::~SequenceScheduler() {
    for (auto h : roots_)
        if (h) h.destroy();
}

SequenceId SequenceScheduler::start(Behaviour* owner, Sequence s) {
    SequenceCoroutine h = s.release();
    // Ids count from 1, so 0 can stand for nothing started.
    if (!h) return 0;
    SequencePromise& p = h.promise();
    p.scheduler = this;
    p.owner = owner;
    p.ownerRef = Ref<Behaviour>(owner);
    if (owner) p.ownerEpoch = owner->sequenceEpoch_;
    p.id = nextId_++;
    p.leaf = h;
    // Listed before its first step, so that stop() or end() called from within that step can find
    // it by id.
    roots_.push_back(h);
    ++live_;
    if (owner) ++owner->sequenceCount_;
    SequenceId id = p.id;
    // Run at once up to the first wait, as engines do.
    SequencePromise* outer = running_;
    running_ = &p;
    p.leaf.resume();
    running_ = outer;
    if (h.done() || p.stopped()) {
        // finished (or failed) without waiting: drop it now unless a pass is iterating
        if (!resuming_) {
            // Searched from the back because the new root is at or near the end; its first step
            // may have started others after it.
            for (size_t i = roots_.size(); i-- > 0;)
                if (roots_[i] == h) {
                    roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            destroyRoot(h);
        } else {
            // resume() walks roots_ by index, so erasing now would shift entries under it. The
            // mark leaves the removal to the sweep after the pass.
            p.killed = true;
            dirty_ = true;
        }
    }
    return id;
}

void SequenceScheduler::destroyRoot(SequenceCoroutine h) {
    SequencePromise& p = h.promise();
    if (Behaviour* o = p.ownerRef.get()) --o->sequenceCount_;  // a destroyed owner is not touched
    --live_;
    h.destroy();
}

void SequenceScheduler::stop(SequenceId id) {
    for (auto h : roots_)
        if (h && h.promise().id == id) {
            h.promise().killed = true;
            dirty_ = true;
        }
}

void SequenceScheduler::end(SequenceId id) {
    for (auto h : roots_) {
        if (!h || h.promise().id != id) continue;
        SequencePromise& p = h.promise();
        if (p.stopped() || h.done()) return;
        // This stays set, so later timed and frame waits pass as well. A condition being waited
        // for is left in place.
        p.ending = true;
        // The wait it is in now is over: it resumes on the next pass.
        if (p.wait != WaitKind::Until) p.wait = WaitKind::None;
        return;
    }
}

void SequenceScheduler::stopAll(Behaviour* owner) {
    // Destroying or deactivating a large tree stops the sequences of each of its
    // behaviours: a scan of every live sequence per behaviour would make that
    // quadratic, so the owner's epoch moves on and its sequences read as stopped.
    if (!owner || owner->sequenceCount_ == 0) return;
    ++owner->sequenceEpoch_;
    dirty_ = true;
}

size_t SequenceScheduler::countOwnedBy(const Behaviour* owner) const {
    size_t n = 0;
    // The stopped() test also leaves out sequences of a destroyed owner whose address a new
    // behaviour has taken.
    for (auto h : roots_)
        if (h && h.promise().owner == owner && !h.promise().stopped() && !h.done()) ++n;
    return n;
}

void SequenceScheduler::resume() {
    resuming_ = true;
    const size_t n = roots_.size();  // sequences started during the pass wait a frame
    bool anyDone = false;
    for (size_t i = 0; i < n; ++i) {
        // The handle is copied, and reached by index, because a sequence started during this step
        // can make roots_ reallocate.
        SequenceCoroutine h = roots_[i];
        SequencePromise& p = h.promise();
        if (p.stopped() || h.done()) {
            anyDone = true;
            continue;
        }
        bool ready = false;
        switch (p.wait) {
            case WaitKind::None: ready = true; break;
            case WaitKind::Scaled: ready = scaledNow >= p.wakeAt; break;
            case WaitKind::Realtime: ready = realNow >= p.wakeAt; break;
            case WaitKind::Frame: ready = frame > p.frame; break;
            case WaitKind::Until:
                try {
                    ready = p.until();
                } catch (const std::exception& e) {
                    logStopped(p.leaf ? p.leaf.promise() : p, e.what());
                    p.killed = true;
                }
                break;
        }
        if (!ready) continue;
        // Cleared before the step, since the step records the next wait in these same fields.
        p.wait = WaitKind::None;
        p.until = nullptr;
        SequencePromise* outer = running_;
        running_ = &p;
        p.leaf.resume();
        running_ = outer;
        if (h.done() || p.stopped()) anyDone = true;
    }
    // Must come before sweep(), which returns at once while a pass is on.
    resuming_ = false;
    if (anyDone || dirty_) sweep();
}

void SequenceScheduler::sweep() {
    if (resuming_) return;
    dirty_ = false;
    size_t w = 0;
    for (size_t r = 0; r < roots_.size(); ++r) {
        SequenceCoroutine h = roots_[r];
        SequencePromise& p = h.promise();
        // A dead root that is still running is kept; the next pass finds it stopped and sweeps
        // again.
        bool dead = (p.stopped() || h.done()) && &p != running_;
        if (dead)
            destroyRoot(h);
        else
            roots_[w++] = h;
    }
    roots_.resize(w);
}

}  // namespace bb
