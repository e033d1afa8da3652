// Handing back the pages of code and read-only data this process touched once and
// no longer runs.
//
// Start-up and the first frames of a scene run a great deal of code once: the
// libraries' start-up, and on a software renderer the shader compiler, which the
// driver runs only while a new program variant is built. Those pages stay resident
// until the system needs the memory, and on a small device the resident figure is
// what decides whether the game is sent away. After those moments the pages are
// dropped from the process (madvise MADV_DONTNEED) in file-backed mappings that
// hold no private copy, so nothing is lost: the system keeps them as file cache
// while it has room, and what is still used comes back on its next touch.
#pragma once
#include <cstdint>

#include "platform/engine.h"

namespace bb {

// Resident kB now (/proc/self/statm); 0 where the system does not tell.
int64_t residentKb();

struct ColdPageRelease {
    int64_t residentBeforeKb = 0;
    int64_t residentAfterKb = 0;
    int mappings = 0;  // mappings handed back
};

// One release over /proc/self/smaps: every private, read-only, file-backed mapping
// without private copies of its pages.
ColdPageRelease releaseColdFilePages();

// When to release, apart from the system calls (tests drive it with made-up figures).
class ColdPagePolicy {
public:
    static constexpr int kSettleFrames = 2;           // a scene's programs are built in its first frames
    static constexpr double kLateSettleSeconds = 2.0;  // and in the moments its opening plays
    static constexpr int64_t kGrowthKb = 24 * 1024;   // grown this much since the last release...
    static constexpr double kMinGapSeconds = 5.0;     // ...and at most this often

    void sceneLoaded(double now);
    // After a drawn frame: true when the pages should be released now. `residentKb`
    // is read only when the growth check is due (see wantsResident).
    bool afterFrame(double now, int64_t residentKb);
    // Whether afterFrame will look at the resident figure this frame (reading it costs
    // a system call, so not every frame).
    bool wantsResident() const { return framesSinceCheck_ + 1 >= kCheckEvery; }
    void released(double now, int64_t residentAfterKb);

private:
    static constexpr int kCheckEvery = 30;
    int framesSinceLoad_ = -1;  // -1: no scene loaded since the last release
    double loadedAt_ = -1;
    bool lateDone_ = true;
    int framesSinceCheck_ = 0;
    double lastRelease_ = -1e9;
    int64_t settledKb_ = 0;
};

// The engine module: one release when the platform has started (installed last),
// then as the policy says. BB_KEEP_COLD_PAGES=1 turns it off (to compare).
class WorkingSetTrim : public EngineModule {
public:
    WorkingSetTrim();
    const char* moduleName() const override { return "WorkingSetTrim"; }
    void sceneLoaded(Engine& engine, Scene&) override;
    void render(Engine& engine) override;

private:
    void release(double now);
    ColdPagePolicy policy_;
};

}  // namespace bb
