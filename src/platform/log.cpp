/*
 * Writes each log line to stderr, an optional file and the registered sinks. logLine first passes
 * the text through sanitizeLogText, so one call gives one line in each output. The functions share
 * one LogState, whose byte count tells logLine when to have openFile rotate the file. LogCapture
 * is a sink that collects lines for later comparison.
 */
#include "platform/log.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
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
    std::string path;
    size_t fileBytes = 0;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

namespace {
// Length of the well-formed UTF-8 sequence at text[i] (overlong forms, surrogates and
// values past U+10FFFF are not), or 0.
size_t utf8Length(std::string_view text, size_t i, uint32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || c > 0xF4 || i + n > text.size()) return 0;
    // The mask keeps the lead byte's payload bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest value each length may carry; C0 80 decodes to 0, below 0x80, and is refused.
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
}  // namespace

std::string sanitizeLogText(std::string_view text) {
    std::string out;
    out.reserve(text.size() < kMaxLogLine ? text.size() : kMaxLogLine);
    for (size_t i = 0; i < text.size();) {
        // Checked between characters, so a sequence or escape is never cut; the result may run a
        // few bytes over the limit.
        if (out.size() >= kMaxLogLine) {
            out += "\xE2\x80\xA6";  // …
            break;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\n') out += "\\n";
            else if (c == '\r') out += "\\r";
            else if (c == '\t') out += "\\t";
            else if (c < 0x20 || c == 0x7F) out += fmt::format("\\x{:02X}", c);
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        uint32_t cp = 0;
        size_t n = utf8Length(text, i, cp);
        if (n == 0) {
            out += fmt::format("\\x{:02X}", c);  // not UTF-8: the byte, shown
            // Only one byte is skipped, so decoding picks up again at the next possible start.
            ++i;
        } else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            out += fmt::format("\\u{:04X}", cp);  // C1 controls and the line separators break lines too
            i += n;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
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
        s.fileBytes += line.size() + 1;
        if (s.fileBytes >= kMaxLogFileBytes) {
            std::fclose(s.file);
            s.file = nullptr;
            // The file is closed first; openFile then measures it and, at the limit, rotates it
            // before opening a new one.
            LogSinks::openFile(std::string(s.path));
        }
    }
    // Copy: a sink may add or remove sinks.
    auto sinks = s.sinks;
    // A sink removed during this loop still gets this line; one added gets the next.
    for (auto& e : sinks) e.sink(line);
}

int LogSinks::addSink(Sink sink) {
    LogState& s = state();
    // Ids are not reused, so a stale one removes nothing.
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

namespace {
// brightbell.log becomes brightbell.log.1, .1 becomes .2, ...; the oldest goes.
void rotate(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove(path + "." + std::to_string(kLogFilesKept), ec);
    // Highest number first, or a rename would overwrite a file not yet moved. With three kept: .3
    // goes, .2 becomes .3, .1 becomes .2.
    for (int n = kLogFilesKept - 1; n >= 1; --n)
        fs::rename(path + "." + std::to_string(n), path + "." + std::to_string(n + 1), ec);
    fs::rename(path, path + ".1", ec);
}
}  // namespace

bool LogSinks::openFile(const std::string& path) {
    LogState& s = state();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.path = path;
    s.fileBytes = 0;
    // An empty path just turns file logging off and counts as success.
    if (path.empty()) return true;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size >= kMaxLogFileBytes) rotate(path);
    else if (!ec) s.fileBytes = static_cast<size_t>(size);
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so it must stay in place until the destructor removes
    // the sink.
    id_ = LogSinks::addSink([this](const std::string& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { LogSinks::removeSink(id_); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

size_t LogCapture::count(std::string_view text) const {
    size_t n = 0;
    // Whole lines are compared in their escaped form; part of a line does not match.
    for (auto& l : lines_)
        if (l == text) ++n;
    return n;
}

}  // namespace bb
