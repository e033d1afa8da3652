// The settings store: values survive restarts and kills; bad files never crash it.
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"

namespace bb {
namespace {

// A key holds one value with one type. Writing the other type replaces it, so after the integer is
// set the old text is gone, while asking for the wrong type gives the default although the key
// exists.
TEST(SettingsTest, AbsentKeysReadAsZeroOrEmptyAndTypesDoNotMix) {
    Settings s;
    EXPECT_EQ(s.getInt("Quest"), 0);
    EXPECT_EQ(s.getText("tutorialAccess"), "");
    EXPECT_FALSE(s.hasKey("Quest"));
    s.setText("Quest", "3");  // the wrong type for this key
    EXPECT_TRUE(s.hasKey("Quest"));
    EXPECT_EQ(s.getInt("Quest"), 0) << "a value of the other type reads as absent";
    s.setInt("Quest", 3);
    EXPECT_EQ(s.getInt("Quest"), 3);
    EXPECT_EQ(s.getText("Quest"), "");
    s.deleteKey("Quest");
    EXPECT_FALSE(s.hasKey("Quest"));
}

// The inner scope destroys the first store before the second opens the same file, which stands in
// for a restart. A key set and then deleted must stay deleted too.
TEST(SettingsTest, ValuesSurviveARestart) {
    test::TempDir dir;
    {
        Settings s(dir.file("settings.db"));
        s.setInt("SavedQuest", 5);
        s.setText("FreeModeLock", "unlocked");
        s.setInt("car2", 1);
        s.deleteKey("car2");
    }
    Settings again(dir.file("settings.db"));
    EXPECT_EQ(again.getInt("SavedQuest"), 5);
    EXPECT_EQ(again.getText("FreeModeLock"), "unlocked");
    EXPECT_FALSE(again.hasKey("car2"));
    EXPECT_FALSE(again.recoveredFromBadFile());
}

// The quote in each string would close an SQL literal if it were pasted into a statement. The
// untouched quest value shows that neither the DROP nor the DELETE ran.
TEST(SettingsTest, KeysAndValuesAreDataNeverSql) {
    test::TempDir dir;
    const std::string key = "x'); DROP TABLE settings; --";
    const std::string value = "Robert'); DELETE FROM settings; -- \"\n\t";
    {
        Settings s(dir.file("settings.db"));
        s.setInt("Quest", 4);
        s.setText(key, value);
    }
    Settings again(dir.file("settings.db"));
    EXPECT_EQ(again.getText(key), value);
    EXPECT_EQ(again.getInt("Quest"), 4);
}

TEST(SettingsTest, AGarbageFileIsMovedAsideAndTheStoreStartsEmpty) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        std::ofstream f(path, std::ios::binary);
        // A fixed pattern rather than random bytes, so each run sees the same file. It starts with
        // a zero byte, where an SQLite database starts with its text header.
        for (int i = 0; i < 4096; ++i) f.put(static_cast<char>((i * 131) & 0xFF));
    }
    // Must exist before the store is opened, because the message is logged by the constructor.
    LogCapture log;
    Settings s(path);
    EXPECT_TRUE(s.recoveredFromBadFile());
    EXPECT_EQ(s.size(), 0u);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines()[0].find("is not a readable store"), std::string::npos);
    bool asideFound = false;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        asideFound = asideFound || e.path().filename().string().rfind("settings.db.unreadable-", 0) == 0;
    EXPECT_TRUE(asideFound) << "the bad file is kept for a look, not deleted";
    s.setInt("Quest", 2);
    // Opened while the first store is still alive, so the value must be in the file once setInt
    // returns, not only after the store is closed.
    Settings again(path);
    EXPECT_EQ(again.getInt("Quest"), 2);
}

// The child reports a number through the pipe only after both writes for it have returned. Each
// number the parent reads is therefore a promise that the store has to keep after a kill.
TEST(SettingsTest, AValueAcknowledgedBeforeAKillIsThereAfterIt) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        Settings s(path);
        for (int i = 1;; ++i) {
            s.setInt("Quest", i);
            s.setText("Scene", "MainScene" + std::to_string(i));
            // Leaves with _exit, because a normal return would run the rest of the test, and the
            // removal of the shared folder, in the child as well.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // The parent has to give up its own write end, or the read loop after the kill would never see
    // the end of the pipe.
    close(fds[1]);
    int last = 0, v = 0;
    while (last < 40 && read(fds[0], &v, sizeof v) == sizeof v) last = v;
    kill(child, SIGKILL);  // mid-write, most likely
    // Once the child is gone nothing more enters the pipe; the numbers still in it are then read,
    // because they too were acknowledged.
    waitpid(child, nullptr, 0);
    while (read(fds[0], &v, sizeof v) == sizeof v) last = v;
    close(fds[0]);
    Settings after(path);
    EXPECT_FALSE(after.recoveredFromBadFile());
    // May be greater: the child can have stored the next number and been killed before reporting
    // it.
    EXPECT_GE(after.getInt("Quest"), last);
    EXPECT_GE(after.getText("Scene").size(), std::string("MainScene1").size());
}

// Runs `body` in a child process, as an unprivileged user when the tests run as root
// (root reads and writes any file); returns what the body reported (empty: all held).
std::string inChild(const std::function<std::string()>& body, bool unprivileged = true) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(fds[0]);
        // The group goes first, since a process that has given up root may no longer change its
        // group. A failure leaves with a code of its own, so that the body never runs as root by
        // mistake.
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::string r = body();
        if (write(fds[1], r.data(), r.size()) < 0) _exit(2);
        // Skips the destructors and exit handlers copied from the parent; otherwise the child
        // would carry on with the test and tidy up folders the parent still uses.
        _exit(0);
    }
    // Without this the loop below would wait for ever, as the pipe ends only when each write end
    // is closed. Reading comes before waitpid, so a report larger than the pipe's buffer cannot
    // block the child and the parent on each other.
    close(fds[1]);
    std::string report;
    char buf[512];
    ssize_t got;
    while ((got = read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A crash or a failed assertion of the system kind must not pass for an empty report, which
    // means success. The number is the raw wait status: on Linux an exit code of 3 shows as 768.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed: " + std::to_string(status);
    return report;
}

// Writes to the file behind the store's back, for values its own methods cannot produce. It
// returns void because the ASSERT macros need that.
void storeRaw(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(SettingsTest, AnIntegerOutsideTheThirtyTwoBitRangeReadsAsAbsent) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    { Settings s(path); s.setInt("Quest", 5); }
    // 4294967298 is 2^32 + 2, which cut to 32 bits would read as 2. The other two rows sit on
    // either side of the lower limit: -2147483649 is just outside, -2147483648 just inside.
    storeRaw(path, "UPDATE settings SET value = 4294967298 WHERE key = 'Quest';"
                   "INSERT INTO settings VALUES('Low', 1, -2147483649), ('Edge', 1, -2147483648);");
    Settings s(path);
    EXPECT_EQ(s.getInt("Quest", -1), -1) << "not quest 2";
    EXPECT_FALSE(s.hasInt("Quest"));
    EXPECT_EQ(s.getInt("Low", 7), 7);
    EXPECT_EQ(s.getInt("Edge"), -2147483648);
}

TEST(SettingsTest, TwoBadFilesMovedAsideInOneSecondAreBothKept) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    for (const char* text : {"not a store, first", "not a store, second"}) {
        // Character 13 is the f of first or the s of second, so the two files differ from the
        // first byte. Opening the stream also empties the good store left by the previous round.
        std::ofstream(path, std::ios::binary) << std::string(4096, text[13]) << text;
        Settings s(path);
        EXPECT_TRUE(s.recoveredFromBadFile());
    }
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        aside += e.path().filename().string().rfind("settings.db.unreadable-", 0) == 0 ? 1 : 0;
    // If the second file took the first one's name, only one would be found here.
    EXPECT_EQ(aside, 2);
}

// An empty file is what a new database looks like to SQLite, so it must be neither moved aside nor
// refused.
TEST(SettingsTest, AZeroLengthFileIsANewStore) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    std::ofstream(path, std::ios::binary).close();
    Settings s(path);
    EXPECT_FALSE(s.recoveredFromBadFile());
    EXPECT_TRUE(s.unusableReason().empty());
    s.setInt("Quest", 1);
    EXPECT_EQ(Settings(path).getInt("Quest"), 1);
}

TEST(SettingsTest, AStoreLockedByAnotherProgramIsNeverReset) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    { Settings s(path); s.setInt("Quest", 5); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The update changes no value but makes the transaction a writing one, so the lock is held in
    // earnest until the COMMIT.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE settings SET type = type;",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    // The wait is shared by all stores, so it is cut to 50 ms to keep the test short and set back
    // to 2,000 before the file is opened again.
    Settings::setLockWaitMs(50);
    {
        LogCapture log;
        Settings s(path);
        EXPECT_FALSE(s.recoveredFromBadFile());
        EXPECT_NE(s.unusableReason().find("locked by another program"), std::string::npos) << s.unusableReason();
        // A store that could not be opened must not overwrite progress later: the file still has
        // to say 5 once the lock is gone.
        s.setInt("Quest", 0);
    }
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Settings::setLockWaitMs(2000);
    Settings after(path);
    EXPECT_EQ(after.getInt("Quest"), 5);
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
}

TEST(SettingsTest, AWriteBlockedByALockIsKeptAndStoredAtTheNextWriteThatGetsThrough) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    Settings::setLockWaitMs(50);
    Settings s(path);
    s.setInt("Quest", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes the write lock after the store has opened, so here it is the writes that fail and not
    // the opening.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    s.setInt("Quest", 2);
    s.setText("Scene", "MainScene");
    // A second change to the same key while the first is pending; the later value is the one that
    // has to reach the file.
    s.setInt("Quest", 3);
    EXPECT_EQ(s.getInt("Quest"), 3) << "the game sees its own changes";
    EXPECT_TRUE(s.writesPending());
    size_t failures = 0;
    for (auto& l : log.lines()) failures += l.find("settings: could not store") == 0 ? 1 : 0;
    EXPECT_EQ(failures, 1u) << "said once, not once per write";
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The first write after the lock is released carries the waiting changes with it, so nothing
    // is pending afterwards.
    s.setInt("Stars", 4);
    EXPECT_FALSE(s.writesPending());
    Settings::setLockWaitMs(2000);
    Settings after(path);
    EXPECT_EQ(after.getInt("Quest"), 3);
    EXPECT_EQ(after.getText("Scene"), "MainScene");
    EXPECT_EQ(after.getInt("Stars"), 4);
}

TEST(SettingsTest, AReadOnlyFolderIsReadAndChangesWaitInMemory) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    { Settings s(path); s.setInt("Quest", 5); }
    // The folder is closed as well as the file, because SQLite creates its journal files beside
    // the database.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // A child is needed because root ignores these permissions.
    std::string report = inChild([&] {
        LogCapture log;
        {
            // The inner scope ends the store while the log is still being captured, since the
            // final message about lost changes comes when the store is destroyed.
            Settings s(path);
            if (!s.unusableReason().empty()) return "unusable: " + s.unusableReason();
            if (s.getInt("Quest") != 5) return std::string("progress not read");
            s.setInt("Quest", 6);
            // The same key again: it counts as one pending change, as the final message says, and
            // it adds no second log line.
            s.setInt("Quest", 7);
            if (s.getInt("Quest") != 7 || !s.writesPending()) return std::string("change not kept in memory");
            if (log.lines().size() != 1) return "expected one log line, got " + std::to_string(log.lines().size());
            if (log.lines()[0].find("cannot be written") == std::string::npos) return log.lines()[0];
        }
        if (log.lines().back() != "settings: 1 change(s) could not be written to " + path + " and are lost")
            return "at the end: " + log.lines().back();
        return std::string();
    });
    // Restored before anything is asserted, so the file can be opened again and the folder removed
    // whatever the outcome.
    chmod(dir.path().c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(report, "");
    EXPECT_EQ(Settings(path).getInt("Quest"), 5) << "the file is as it was";
}

TEST(SettingsTest, AnUnreadableStoreIsLeftAloneAndSaysWhy) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    { Settings s(path); s.setInt("Quest", 5); }
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    std::string report = inChild([&] {
        Settings s(path);
        // Has to be refused without harm: the value is still 5 when the file becomes readable
        // again.
        s.setInt("Quest", 0);
        return s.unusableReason();
    });
    chmod(path.c_str(), 0644);
    EXPECT_NE(report.find("cannot be read"), std::string::npos) << report;
    EXPECT_EQ(Settings(path).getInt("Quest"), 5);
}

TEST(SettingsTest, AFullDiskKeepsTheStoreAndSaysSoOnce) {
    test::TempDir dir;
    const std::string path = dir.file("settings.db");
    { Settings s(path); s.setInt("Quest", 5); }
    std::string report = inChild([&] {
        // Going over the file size limit sends this signal, which by default kills the process.
        // Ignored, it lets the write fail with an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // Opened before the limit is set, so that opening succeeds and only the writes meet the
        // full disk.
        Settings s(path);
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        rlimit full = lim;
        // Only the soft limit is lowered; the hard one stays, so the process may raise it again
        // without being root.
        full.rlim_cur = 0;  // every write past the first byte fails, as on a full disk
        LogCapture log;
        // The limit holds for the whole process, root included, which is why this runs in a child
        // and needs no change of user.
        setrlimit(RLIMIT_FSIZE, &full);
        // 20 values of 64 KiB, 1.25 MiB together, all of which have to wait in memory and yet be
        // logged as a single failure.
        for (int i = 0; i < 20; ++i) s.setText("Big" + std::to_string(i), std::string(64 * 1024, 'x'));
        s.setInt("Quest", 6);
        setrlimit(RLIMIT_FSIZE, &lim);
        size_t failures = 0;
        for (auto& l : log.lines()) failures += l.find("settings: could not store") == 0 ? 1 : 0;
        if (failures != 1) return "expected one failure line, got " + std::to_string(failures);
        if (s.getInt("Quest") != 6) return std::string("change lost in memory");
        // Now that there is room, this write must take the waiting ones along; the last big value
        // is looked for in the file below.
        s.setInt("Quest", 7);
        if (s.writesPending()) return std::string("not written once there is room");
        return std::string();
    }, false);
    EXPECT_EQ(report, "");
    Settings after(path);
    EXPECT_EQ(after.getInt("Quest"), 7);
    EXPECT_EQ(after.getText("Big19").size(), 64u * 1024);
}

}  // namespace
}  // namespace bb
