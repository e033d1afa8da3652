// Small helpers for tests that drive the engine frame by frame.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine.h"

namespace bb::test {

// A fresh directory under the system's temp folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    void write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// An engine with an in-memory settings store, the engine's and the game's classes
// registered, and a scene folder of its own.
class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;
    // Runs n frames of dt seconds each.
    void step(int n = 1, double dt = 1.0 / 60.0);
    // Frames of dt seconds for about `s` seconds (to the nearest frame).
    void seconds(double s, double dt = 1.0 / 60.0);
    // Writes scenes/<name>.json and refreshes the list of scenes.
    void writeScene(const std::string& name, const std::string& json);
    void writePrefab(const std::string& name, const std::string& json);

    TempDir dir;
    std::unique_ptr<Engine> engine;
};

}  // namespace bb::test
