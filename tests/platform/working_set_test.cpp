// Handing back cold pages: only pages a file can give back are released, what was
// read stays readable, a private copy keeps what was written; and the policy
// releases after a scene settles and when the process has grown, not every frame.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/working_set.h"

namespace bb::test {
namespace {

// Rss kB of the mapping that starts at `at` (/proc/self/smaps), -1 if none does.
int64_t mappingRssKb(const void* at) {
    std::ifstream smaps("/proc/self/smaps");
    char start[32];
    std::snprintf(start, sizeof start, "%lx-", reinterpret_cast<unsigned long>(at));
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.rfind(start, 0) == 0) inside = true;
        else if (inside && line.rfind("Rss:", 0) == 0) return std::atoll(line.c_str() + 4);
    }
    return -1;
}

class ColdFilePages : public ::testing::Test {
protected:
    static constexpr size_t kBytes = 4u << 20;

    void SetUp() override {
        char name[] = "/tmp/bb_working_set_XXXXXX";
        fd_ = mkstemp(name);
        ASSERT_GE(fd_, 0);
        unlink(name);
        std::vector<unsigned char> bytes(kBytes);
        for (size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 4096);
        ASSERT_EQ(write(fd_, bytes.data(), kBytes), static_cast<ssize_t>(kBytes));
        expected_ = std::move(bytes);
    }
    void TearDown() override {
        for (void* m : maps_) munmap(m, kBytes);
        if (fd_ >= 0) close(fd_);
    }
    unsigned char* map(int prot) {
        void* m = mmap(nullptr, kBytes, prot, MAP_PRIVATE, fd_, 0);
        EXPECT_NE(m, MAP_FAILED);
        maps_.push_back(m);
        return static_cast<unsigned char*>(m);
    }
    static void touch(const unsigned char* p) {
        for (size_t i = 0; i < kBytes; i += 4096) static_cast<void>(*static_cast<const volatile unsigned char*>(p + i));
    }

    int fd_ = -1;
    std::vector<unsigned char> expected_;
    std::vector<void*> maps_;
};

TEST_F(ColdFilePages, ReadOnlyFilePagesAreHandedBackAndReadTheSameAfter) {
    const unsigned char* data = map(PROT_READ);
    touch(data);
    ASSERT_GT(mappingRssKb(data), 3000) << "the pages were read in";
    const ColdPageRelease r = releaseColdFilePages();
    EXPECT_GT(r.mappings, 0);
    EXPECT_LT(mappingRssKb(data), 512) << "the read-only file pages left the process";
    EXPECT_EQ(std::memcmp(data, expected_.data(), kBytes), 0) << "and read back from the file unchanged";
}

TEST_F(ColdFilePages, PrivateCopiesAndWritableMappingsAreKept) {
    // A relocated library's read-only data: some pages written once (private copies),
    // the others read from the file, then all made read-only.
    unsigned char* relocated = map(PROT_READ | PROT_WRITE);
    touch(relocated);
    for (size_t i = 0; i < kBytes; i += 2 * 4096) relocated[i] = 0xA5;
    ASSERT_EQ(mprotect(relocated, kBytes, PROT_READ), 0);
    unsigned char* writable = map(PROT_READ | PROT_WRITE);
    touch(writable);
    const int64_t relocatedKb = mappingRssKb(relocated), writableKb = mappingRssKb(writable);

    releaseColdFilePages();
    EXPECT_EQ(mappingRssKb(relocated), relocatedKb) << "a private copy would go to swap, not to its file";
    EXPECT_EQ(mappingRssKb(writable), writableKb) << "a writable mapping may hold our data";
    for (size_t i = 0; i < kBytes; i += 2 * 4096) ASSERT_EQ(relocated[i], 0xA5) << "at " << i;
}

TEST(ResidentKb, ReadsTheProcessFigure) {
    const int64_t kb = residentKb();
    EXPECT_GT(kb, 100);
    EXPECT_LT(kb, 64 << 20);
}

// The policy over a run at 60 frames per second: scene loads at given times, the
// resident figure as a function of time; the times it releases.
struct PolicyCase {
    const char* label;
    std::vector<double> loads;
    std::function<int64_t(double)> residentKb;
    double seconds;
    std::vector<double> releases;  // each within one growth check (0.5 s), or exact for settles
    friend void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.label; }
};

std::vector<double> releasesOf(const PolicyCase& c) {
    ColdPagePolicy policy;
    policy.released(0, c.residentKb(0));  // the start-up release
    std::vector<double> out;
    size_t nextLoad = 0;
    for (int frame = 1; frame <= static_cast<int>(c.seconds * 60); ++frame) {
        const double now = frame / 60.0;
        while (nextLoad < c.loads.size() && c.loads[nextLoad] <= now - 1e-9) policy.sceneLoaded(c.loads[nextLoad++]);
        const int64_t kb = policy.wantsResident() ? c.residentKb(now) : -1;
        if (policy.afterFrame(now, kb)) {
            out.push_back(now);
            policy.released(now, c.residentKb(now));
        }
    }
    return out;
}

constexpr int64_t MB = 1024;
const double kSecondFrame = 2 / 60.0;  // loaded before frame 1, released after its second frame

class ColdPageTiming : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(ColdPageTiming, ReleasesWhenAScenesProgramsAreBuiltOrTheProcessHasGrown) {
    const PolicyCase& c = GetParam();
    const std::vector<double> got = releasesOf(c);
    ASSERT_EQ(got.size(), c.releases.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.releases[i], 0.51) << "release " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ColdPageTiming,
    ::testing::Values(
        PolicyCase{"a scene settles: its second frame and two seconds in", {0}, [](double) { return 60 * MB; }, 30,
                   {kSecondFrame, 2.0}},
        PolicyCase{"a second scene settles again", {0, 10}, [](double) { return 60 * MB; }, 30,
                   {kSecondFrame, 2.0, 10 + kSecondFrame, 12.0}},
        PolicyCase{"growth under the threshold is left", {0}, [](double t) { return t < 3 ? 60 * MB : 80 * MB; }, 30,
                   {kSecondFrame, 2.0}},
        PolicyCase{"growth past it releases, five seconds after the last release",
                   {0},
                   [](double t) { return t < 3 ? 60 * MB : 90 * MB; },
                   30,
                   {kSecondFrame, 2.0, 7.0}},
        PolicyCase{"pages that keep coming back are not chased every frame",
                   {},
                   [](double t) { return static_cast<int64_t>(60 * MB + t * 10 * MB); },
                   30,
                   {5.0, 10.0, 15.0, 20.0, 25.0, 30.0}}),
    [](const auto& info) {
        std::string n;
        for (const char* p = info.param.label; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

}  // namespace
}  // namespace bb::test
