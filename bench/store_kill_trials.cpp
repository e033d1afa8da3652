// Not a timing benchmark: kills a writer of the settings store with SIGKILL at random
// moments, again and again on the same file, and checks that no write the store had
// confirmed is lost and the file is never taken for a bad one.
//   store_kill_trials [TRIALS] [FOLDER]     (default 1000, a fresh temp folder)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/log.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const int trials = argc > 1 ? std::atoi(argv[1]) : 1000;
    const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / ("bb-kill-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "settings.db").string();
    bb::LogSinks::setStderr(false);
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int lost = 0, movedAside = 0, unusable = 0, killedWhileWriting = 0;
    long confirmed = 0;
    for (int t = 0; t < trials; ++t) {
        int fds[2];
        if (pipe(fds) != 0) return 2;
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            bb::Settings s(path);
            int i = s.getInt("Quest");
            for (;;) {
                ++i;
                s.setInt("Quest", i);
                s.setText("Scene", "MainScene" + std::to_string(i));
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        int last = -1, v, acks = 0;
        while (read(fds[0], &v, sizeof v) == sizeof v) last = v, ++acks;
        close(fds[0]);
        confirmed += acks;
        killedWhileWriting += acks > 0 ? 1 : 0;
        bb::LogCapture log;
        bb::Settings after(path);
        movedAside += after.recoveredFromBadFile() ? 1 : 0;
        unusable += after.unusableReason().empty() ? 0 : 1;
        const int quest = after.getInt("Quest");
        const std::string scene = after.getText("Scene");
        const int sceneNo = scene.size() > 9 ? std::atoi(scene.c_str() + 9) : 0;
        if (last >= 0 && (quest < last || sceneNo < last)) {
            ++lost;
            std::printf("trial %d: confirmed %d, found Quest %d Scene %s\n", t, last, quest, scene.c_str());
        }
    }
    std::printf("trials %d, killed while writing %d, confirmed writes %ld, lost %d, moved aside %d, unusable %d\n",
                trials, killedWhileWriting, confirmed, lost, movedAside, unusable);
    if (argc <= 2) fs::remove_all(dir);
    return lost || movedAside || unusable ? 1 : 0;
}
