// The trace of a headless run: one JSON line per event, with frame, t and kind.
// A text in an event is cut as a log line is; an event whose line would pass
// kMaxTraceLine keeps only frame, t, kind and "cut": true.
#pragma once
#include <string>

#include <nlohmann/json.hpp>  // Required for: event fields

namespace bb {

inline constexpr size_t kMaxTraceLine = 16384;

class Trace {
public:
    static bool open(const std::string& path);
    static void close();
    static bool enabled();
    // Writes {"frame":…, "t":…, "kind": kind, …fields}.
    static void event(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
    // The clock the events are stamped with (set by the engine each frame).
    static void setClock(uint64_t frame, double unscaledSeconds);
};

}  // namespace bb
