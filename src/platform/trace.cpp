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
}  // namespace

bool Trace::open(const std::string& path) {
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
    for (auto& [k, v] : fields.items()) j[k] = v;
    std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fprintf(s.file, "%s\n", line.c_str());
    std::fflush(s.file);
}

}  // namespace bb
