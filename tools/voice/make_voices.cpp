// bb_make_voices LINES.json OUTDIR ESPEAK: speaks every line of the voice table into
// OUTDIR/<id>.ogg with espeak-ng (Ogg Vorbis: voices are most of what the game
// carries, and compressed they take a tenth of the room).
//
// Run by the build (tools/voice.cmake) when the table or this tool changes. A line
// whose voice and text are unchanged since the last run is not spoken again (the
// record is OUTDIR/.voices.json), so editing one line costs one espeak run.
//
// The table is data: its ids become file names only after they pass a strict
// pattern, and its texts reach espeak-ng on standard input, never on a command line.
//
// A line spoken inside a timed dialogue gives its "slot", the seconds until the next
// line starts; a clip longer than its slot fails the build, so two lines never talk
// over each other. "speed" (words a minute) speaks one line faster than its voice.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/ogg.h"

namespace fs = std::filesystem;

namespace {

// How each part sounds: about 140 words a minute, a warm woman's voice for the
// teacher, a higher child-like voice for pupils, a man's voice for the sports teacher.
struct Voice {
    const char* name;
    const char* espeakVoice;
    const char* speed;   // words a minute
    const char* pitch;   // 0..99
    const char* gap;     // extra pause between words, 10 ms units
};
const Voice kVoices[] = {
    {"teacher", "en+f3", "140", "55", "1"},
    {"pupil", "en+f4", "150", "85", "1"},
    {"coach", "en+m3", "140", "40", "1"},
};

// Speech compresses well: mono at espeak's own rate, low VBR quality.
const float kVorbisQuality = 0.1f;
const char* const kVorbis = "vorbis q0.1";

struct Line {
    std::string id, voice, text, spoken;
    std::string speed;  // words a minute: the voice's, or the line's own
    double slot = 0;    // seconds the clip may last; 0: no limit
    const Voice* v = nullptr;
    std::string key;  // what the clip is made from; unchanged key, unchanged clip
};

const Voice* findVoice(const std::string& name) {
    for (const Voice& v : kVoices)
        if (name == v.name) return &v;
    return nullptr;
}

// Returns an error text naming the file, the JSON pointer and the fault.
std::string readTable(const std::string& path, std::vector<Line>& out) {
    std::ifstream in(path);
    if (!in) return path + ": cannot be read";
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        return path + ": not valid JSON: " + e.what();
    }
    if (!doc.is_array()) return path + ": the table must be a JSON array of lines";
    static const std::regex idPattern("[A-Za-z0-9_]{1,64}");
    std::set<std::string> seen;
    for (size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& e = doc[i];
        std::string at = path + ": /" + std::to_string(i);
        if (!e.is_object()) return at + ": a line must be an object";
        for (auto& [k, v] : e.items())
            if (k != "id" && k != "voice" && k != "text" && k != "say" && k != "slot" && k != "speed")
                return at + ": unknown field \"" + k + "\"";
        for (const char* k : {"id", "voice", "text"})
            if (!e.contains(k) || !e[k].is_string()) return at + "/" + k + ": missing or not a string";
        if (e.contains("say") && !e["say"].is_string()) return at + "/say: not a string";
        if (e.contains("slot") && (!e["slot"].is_number() || e["slot"].get<double>() <= 0 || e["slot"].get<double>() > 60))
            return at + "/slot: not a number of seconds above 0 and up to 60";
        if (e.contains("speed") &&
            (!e["speed"].is_number_integer() || e["speed"].get<int>() < 80 || e["speed"].get<int>() > 400))
            return at + "/speed: not a whole number of words a minute from 80 to 400";
        Line l;
        l.id = e["id"].get<std::string>();
        l.voice = e["voice"].get<std::string>();
        l.text = e["text"].get<std::string>();
        l.spoken = e.contains("say") ? e["say"].get<std::string>() : l.text;
        if (!std::regex_match(l.id, idPattern)) return at + "/id: \"" + l.id + "\" is not 1 to 64 letters, digits or _";
        if (!seen.insert(l.id).second) return at + "/id: \"" + l.id + "\" is used twice";
        l.v = findVoice(l.voice);
        if (!l.v) return at + "/voice: \"" + l.voice + "\" is not teacher, pupil or coach";
        if (l.spoken.find_first_not_of(" \t\r\n") == std::string::npos) return at + ": nothing to say";
        l.speed = e.contains("speed") ? std::to_string(e["speed"].get<int>()) : l.v->speed;
        l.slot = e.contains("slot") ? e["slot"].get<double>() : 0;
        l.key = std::string(l.v->espeakVoice) + "|" + l.speed + "|" + l.v->pitch + "|" + l.v->gap + "|" + kVorbis + "|" +
                l.spoken;
        out.push_back(std::move(l));
    }
    return {};
}

// Starts espeak-ng writing `wav`, with the text on its standard input.
pid_t speak(const std::string& espeak, const Line& l, const std::string& wav) {
    int fd[2];
    if (pipe(fd) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(fd[0]);
        close(fd[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(fd[0], 0);
        close(fd[0]);
        close(fd[1]);
        const char* argv[] = {espeak.c_str(), "-v", l.v->espeakVoice, "-s", l.speed.c_str(), "-p", l.v->pitch,
                              "-g", l.v->gap, "-w", wav.c_str(), "--stdin", nullptr};
        execv(espeak.c_str(), const_cast<char* const*>(argv));
        _exit(127);
    }
    close(fd[0]);
    std::string text = l.spoken + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(fd[1], p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= size_t(n);
    }
    close(fd[1]);
    return pid;
}


}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bb_make_voices LINES.json OUTDIR ESPEAK\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);  // an espeak that dies early must not take us with it
    std::string table = argv[1], espeak = argv[3];
    fs::path out(argv[2]);
    std::vector<Line> lines;
    if (std::string err = readTable(table, lines); !err.empty()) {
        std::fprintf(stderr, "bb_make_voices: %s\n", err.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    fs::path recordPath = out / ".voices.json";
    nlohmann::json record = nlohmann::json::object();
    if (std::ifstream r(recordPath); r) {
        try {
            record = nlohmann::json::parse(r);
        } catch (...) {
            record = nlohmann::json::object();  // a damaged record only costs a re-run
        }
        if (!record.is_object()) record = nlohmann::json::object();
    }

    // Clips of lines that left the table go too (only ids this tool once made).
    std::set<std::string> ids;
    for (const Line& l : lines) ids.insert(l.id);
    for (auto it = record.begin(); it != record.end();) {
        if (!ids.count(it.key())) {
            fs::remove(out / (it.key() + ".wav"), ec);
            fs::remove(out / (it.key() + ".ogg"), ec);
            it = record.erase(it);
        } else {
            ++it;
        }
    }

    std::vector<const Line*> todo;
    for (const Line& l : lines) {
        bool fresh = record.contains(l.id) && record[l.id].is_string() && record[l.id].get<std::string>() == l.key &&
                     fs::is_regular_file(out / (l.id + ".ogg"), ec);
        if (!fresh) todo.push_back(&l);
    }

    // A few espeak runs at once; each takes a fraction of a second.
    const size_t kParallel = 4;
    std::map<pid_t, const Line*> running;
    size_t next = 0, failed = 0;
    while (next < todo.size() || !running.empty()) {
        while (next < todo.size() && running.size() < kParallel) {
            const Line* l = todo[next++];
            record.erase(l->id);
            pid_t pid = speak(espeak, *l, (out / ("." + l->id + ".speaking.wav")).string());
            if (pid < 0) {
                std::fprintf(stderr, "bb_make_voices: %s: cannot start %s: %s\n", l->id.c_str(), espeak.c_str(),
                             std::strerror(errno));
                ++failed;
                continue;
            }
            running[pid] = l;
        }
        if (running.empty()) break;
        int status = 0;
        pid_t done = waitpid(-1, &status, 0);
        if (done < 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        const Line* l = it->second;
        running.erase(it);
        fs::path spoken = out / ("." + l->id + ".speaking.wav");
        std::vector<float> samples;
        int rate = 0, channels = 0;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && bbtools::readWav16(spoken.string(), samples, rate, channels) &&
            !samples.empty() && bbtools::writeOgg((out / (l->id + ".ogg")).string(), samples, rate, channels, kVorbisQuality)) {
            record[l->id] = l->key;
            fs::remove(out / (l->id + ".wav"), ec);  // an older build's uncompressed clip would be found first
            fs::remove(spoken, ec);
        } else {
            std::fprintf(stderr, "bb_make_voices: %s: espeak-ng failed\n", l->id.c_str());
            ++failed;
        }
    }
    std::ofstream(recordPath) << record.dump(1) << "\n";

    // Every clip with a slot, fresh or old, so a failed build fails again until mended.
    size_t tooLong = 0;
    for (const Line& l : lines) {
        if (l.slot <= 0 || !record.contains(l.id)) continue;
        double s = bbtools::oggSeconds((out / (l.id + ".ogg")).string());
        if (s < 0) {
            std::fprintf(stderr, "bb_make_voices: %s: the clip is not an Ogg Vorbis file its length can be read from\n", l.id.c_str());
            ++tooLong;
        } else if (s > l.slot) {
            std::fprintf(stderr,
                         "bb_make_voices: %s: the clip lasts %.2f s, longer than its slot of %.2f s before the next line; "
                         "give it a higher \"speed\" or a shorter \"say\"\n",
                         l.id.c_str(), s, l.slot);
            ++tooLong;
        }
    }
    std::printf("bb_make_voices: %zu lines, %zu spoken now\n", lines.size(), todo.size());
    return failed || tooLong ? 1 : 0;
}
