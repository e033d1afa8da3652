// Any bytes as settings.db: the store opens (moving a bad file aside) or says why it
// cannot, and a write after the open never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        bb::LogSinks::setStderr(false);
        fs::path d = fs::temp_directory_path() / ("bb-fuzz-settings-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
    const fs::path path = dir / "settings.db";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        bb::Settings s(path.string());
        (void)s.getInt("Quest");
        (void)s.getText("Scene");
        s.setInt("Quest", 3);
        if (s.unusableReason().empty() && !s.writesPending() && s.getInt("Quest") != 3) __builtin_trap();
    }
    return 0;
}
