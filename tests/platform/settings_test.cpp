// The settings store: values survive restarts and kills; bad files never crash it.
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"

namespace bb {
namespace {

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
        for (int i = 0; i < 4096; ++i) f.put(static_cast<char>((i * 131) & 0xFF));
    }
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
    Settings again(path);
    EXPECT_EQ(again.getInt("Quest"), 2);
}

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
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    close(fds[1]);
    int last = 0, v = 0;
    while (last < 40 && read(fds[0], &v, sizeof v) == sizeof v) last = v;
    kill(child, SIGKILL);  // mid-write, most likely
    waitpid(child, nullptr, 0);
    while (read(fds[0], &v, sizeof v) == sizeof v) last = v;
    close(fds[0]);
    Settings after(path);
    EXPECT_FALSE(after.recoveredFromBadFile());
    EXPECT_GE(after.getInt("Quest"), last);
    EXPECT_GE(after.getText("Scene").size(), std::string("MainScene1").size());
}

}  // namespace
}  // namespace bb
