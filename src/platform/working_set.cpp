#include "platform/working_set.h"

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/trace.h"

namespace bb {

int64_t residentKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long size = 0, resident = 0;
    const int n = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    return n == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

namespace {

struct Mapping {
    uintptr_t from = 0, to = 0;
    bool candidate = false;  // private, read-only, file-backed
    int64_t rssKb = 0, anonymousKb = 0;
};

// A mapping header of smaps ("from-to perms offset dev inode path"); false for a field line.
bool parseHeader(const char* line, Mapping& m) {
    uintptr_t from = 0, to = 0;
    char perms[8] = {};
    unsigned long long offset = 0, inode = 0;
    char dev[32] = {};
    int pathAt = 0;
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %7s %llx %31s %llu %n", &from, &to, perms, &offset, dev, &inode,
                    &pathAt) < 6)
        return false;
    m = Mapping{};
    m.from = from;
    m.to = to;
    // A writable mapping may hold data of ours; a shared one is another process's too.
    m.candidate = perms[0] == 'r' && perms[1] != 'w' && perms[3] == 'p' && inode != 0 && pathAt > 0 &&
                  line[pathAt] == '/';
    return true;
}

std::vector<Mapping> releasable() {
    std::vector<Mapping> out;
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return out;
    char line[4096];
    Mapping m;
    bool open = false;
    auto finish = [&] {
        // Relocated read-only data is a private copy: it would go to swap, not back to its file.
        if (open && m.candidate && m.anonymousKb == 0 && m.rssKb > 0) out.push_back(m);
    };
    while (std::fgets(line, sizeof line, f)) {
        Mapping next;
        if (parseHeader(line, next)) {
            finish();
            m = next;
            open = true;
        } else if (open) {
            long long kb = 0;
            if (std::sscanf(line, "Rss: %lld kB", &kb) == 1) m.rssKb = kb;
            else if (std::sscanf(line, "Anonymous: %lld kB", &kb) == 1) m.anonymousKb = kb;
        }
        // A line longer than the buffer goes on in the next read; only a header line
        // can be that long (a long path) and its rest parses as nothing.
    }
    finish();
    std::fclose(f);
    return out;
}

}  // namespace

ColdPageRelease releaseColdFilePages() {
    ColdPageRelease r;
    r.residentBeforeKb = residentKb();
    // Dropping a page of a private copy would lose it. The list is read just before,
    // on the main thread, where the game opens its libraries (and it closes none), so
    // no listed mapping is replaced in between.
    for (const Mapping& m : releasable())
        if (madvise(reinterpret_cast<void*>(m.from), m.to - m.from, MADV_DONTNEED) == 0) ++r.mappings;
    r.residentAfterKb = residentKb();
    return r;
}

void ColdPagePolicy::sceneLoaded(double now) {
    framesSinceLoad_ = 0;
    loadedAt_ = now;
    lateDone_ = false;
}

bool ColdPagePolicy::afterFrame(double now, int64_t residentKb) {
    const bool check = ++framesSinceCheck_ >= kCheckEvery;
    if (check) framesSinceCheck_ = 0;
    if (framesSinceLoad_ >= 0 && ++framesSinceLoad_ >= kSettleFrames) {
        framesSinceLoad_ = -1;
        return true;
    }
    if (!lateDone_ && now - loadedAt_ >= kLateSettleSeconds) {
        lateDone_ = true;
        return true;
    }
    return check && residentKb > settledKb_ + kGrowthKb && now - lastRelease_ >= kMinGapSeconds;
}

void ColdPagePolicy::released(double now, int64_t residentAfterKb) {
    lastRelease_ = now;
    settledKb_ = residentAfterKb;
}

WorkingSetTrim::WorkingSetTrim() { release(0); }

void WorkingSetTrim::sceneLoaded(Engine& engine, Scene&) { policy_.sceneLoaded(engine.time().unscaledTime()); }

void WorkingSetTrim::render(Engine& engine) {
    const double now = engine.time().unscaledTime();
    const int64_t resident = policy_.wantsResident() ? residentKb() : 0;
    if (policy_.afterFrame(now, resident)) release(now);
}

void WorkingSetTrim::release(double now) {
    const auto start = std::chrono::steady_clock::now();
    const ColdPageRelease r = releaseColdFilePages();
    policy_.released(now, r.residentAfterKb);
    Trace::event("coldPages", {{"beforeKb", r.residentBeforeKb},
                               {"afterKb", r.residentAfterKb},
                               {"mappings", r.mappings},
                               {"ms", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()}});
}

}  // namespace bb
