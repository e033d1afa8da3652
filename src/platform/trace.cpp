/*
 * Writes events as JSON lines to one file, held in process-wide state that the static methods
 * share. open() also hooks the log, so that log lines become "log" events; an event sent while no
 * file is open is dropped.
 */
#include "platform/trace.h"

#include <cmath>
#include <cstdio>

#include "platform/log.h"

namespace bb {

namespace {
struct TraceState {
    FILE* file = nullptr;
    int logSink = 0;
    uint64_t frame = 0;
    double t = 0;
};
TraceState& state() {
    static TraceState s;
    return s;
}
// Texts longer than a log line are cut as log lines are (on a character boundary).
void boundTexts(nlohmann::json& j) {
    if (j.is_string()) {
        std::string& t = j.get_ref<std::string&>();
        if (t.size() <= kMaxLogLine) return;
        // t[cut] is the first byte dropped; stepping back past continuation bytes drops a split
        // character whole.
        size_t cut = kMaxLogLine;
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
        t.resize(cut);
        t += "\xE2\x80\xA6";
    } else if (j.is_structured()) {
        for (auto& v : j) boundTexts(v);
    }
}
}  // namespace

bool Trace::open(const std::string& path) {
    // A trace already open is ended first, and stays ended if the new file cannot be opened.
    close();
    TraceState& s = state();
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file) return false;
    s.logSink = LogSinks::addSink([](const std::string& line) { Trace::event("log", {{"text", line}}); });
    return true;
}

void Trace::close() {
    TraceState& s = state();
    if (s.logSink) LogSinks::removeSink(s.logSink);
    s.logSink = 0;
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

bool Trace::enabled() { return state().file != nullptr; }

void Trace::setClock(uint64_t frame, double t) {
    state().frame = frame;
    state().t = t;
}

void Trace::event(const std::string& kind, nlohmann::json fields) {
    TraceState& s = state();
    if (!s.file) return;
    nlohmann::json j = nlohmann::json::object();
    j["frame"] = s.frame;
    j["t"] = std::round(s.t * 1e6) / 1e6;
    j["kind"] = kind;
    // Copied after the stamps, so a field with the same name replaces one.
    for (auto& [k, v] : fields.items()) j[k] = v;
    boundTexts(j);
    // The replace handler is needed because dump() otherwise throws on text that is not UTF-8.
    std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (line.size() > kMaxTraceLine) {
        // Too many fields to keep: the event stays, marked, without them.
        nlohmann::json cut = {{"frame", s.frame}, {"t", j["t"]}, {"kind", kind}, {"cut", true}};
        line = cut.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    std::fprintf(s.file, "%s\n", line.c_str());
    // Flushed per event so that lines already written survive a crash.
    std::fflush(s.file);
}

}  // namespace bb
