#include "platform/log.h"

#include <cstdio>
#include <vector>

namespace bb {

namespace {
struct SinkEntry {
    int id;
    LogSinks::Sink sink;
};
struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool toStderr = true;
    FILE* file = nullptr;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

std::string sanitizeLogText(std::string_view text) {
    std::string out;
    out.reserve(text.size() < kMaxLogLine ? text.size() : kMaxLogLine);
    for (unsigned char c : text) {
        if (out.size() >= kMaxLogLine) {
            out += "\xE2\x80\xA6";  // …
            break;
        }
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) out += fmt::format("\\x{:02X}", c);
        else out += static_cast<char>(c);
    }
    return out;
}

void logLine(std::string_view text) {
    LogState& s = state();
    std::string line = sanitizeLogText(text);
    if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        std::fflush(s.file);
    }
    // Copy: a sink may add or remove sinks.
    auto sinks = s.sinks;
    for (auto& e : sinks) e.sink(line);
}

int LogSinks::addSink(Sink sink) {
    LogState& s = state();
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void LogSinks::removeSink(int id) {
    auto& v = state().sinks;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].id == id) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void LogSinks::setStderr(bool on) { state().toStderr = on; }

bool LogSinks::openFile(const std::string& path) {
    LogState& s = state();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

LogCapture::LogCapture() {
    id_ = LogSinks::addSink([this](const std::string& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { LogSinks::removeSink(id_); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

size_t LogCapture::count(std::string_view text) const {
    size_t n = 0;
    for (auto& l : lines_)
        if (l == text) ++n;
    return n;
}

}  // namespace bb
