// The platform log: where every diagnostic line of the game goes.
//
// A line is written as given (the game's own texts are compared exactly), except
// that control characters, line separators and bytes that are not UTF-8 are escaped
// and overlong lines are cut, so a value read from outside can never forge extra
// lines or flood the file. Sinks: stderr, the log file beside the saves (kept to a
// few files of bounded size), the trace of a headless run, and test captures.
#pragma once
#include <functional>
#include <vector>
#include <string>
#include <string_view>

#include <fmt/format.h>  // Required for: logf()

namespace bb {

inline constexpr std::size_t kMaxLogLine = 2000;
// The log file starts afresh past this size; the last kLogFilesKept files stay
// beside it (brightbell.log.1 is the newest).
inline constexpr std::size_t kMaxLogFileBytes = 1 << 20;
inline constexpr int kLogFilesKept = 3;

// Writes one line to every sink.
void logLine(std::string_view text);

template <class... Args>
void logf(fmt::format_string<Args...> f, Args&&... args) {
    logLine(fmt::format(f, std::forward<Args>(args)...));
}

// Control characters become \n, \t, \xNN; a byte that is not UTF-8 becomes \xNN; C1
// controls and U+2028, U+2029 become \uNNNN; lines longer than kMaxLogLine are cut with "…".
std::string sanitizeLogText(std::string_view text);

class LogSinks {
public:
    using Sink = std::function<void(const std::string&)>;
    // Returns an id for removeSink.
    static int addSink(Sink s);
    static void removeSink(int id);
    static void setStderr(bool on);
    // Appends every line to this file (empty path closes it), rotating it past kMaxLogFileBytes.
    static bool openFile(const std::string& path);
};

// Collects log lines while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    int id_;
    std::vector<std::string> lines_;
};

}  // namespace bb
