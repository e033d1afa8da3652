// The command line and the input script: every value is checked before anything runs.
#include <SDL.h>  // Required for: key names as the window reports them

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/runner.h"
#include "platform/input/key_map.h"

namespace bb {

// ---- command line ------------------------------------------------------------------
std::string usageText() {
    return "usage: brightbell [options]\n"
           "  --headless          run without a window (offscreen drawing, no sound device)\n"
           "  --data-dir DIR      where settings.db and brightbell.log live\n"
           "                      (default $XDG_DATA_HOME/brightbell)\n"
           "  --scene NAME        first scene (default the start-up scene)\n"
           "  --dt SECONDS        fixed frame time (default 1/60 in headless runs)\n"
           "  --seed N            seed of every random draw\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of unscaled time\n"
           "  --script FILE       input script of timed actions (see docs/automation.md)\n"
           "  --trace FILE        write a JSON-lines trace of the run\n"
           "  --size WxH          the window's size in pixels (default 1280x720; a 4:3\n"
           "                      tablet: 1024x768)\n"
           "  --help              this text, and the asset folders in use\n"
           "environment: BB_ASSETS=DIR reads the game's assets (scenes, prefabs, data) from DIR\n";
}

namespace {

// Plain decimal numbers only ("12", "-0.5", "2.5e-3"): no hex, no "inf", no spaces.
bool isDecimal(const std::string& s, bool allowFraction) {
    // One pass with i as the cursor: sign, digits, fraction, exponent. The text passes when the
    // cursor reaches its end, so "12 " and "0x10" stop early and are refused.
    size_t i = 0, n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (!allowFraction) return digits > 0 && i == n;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-" do
    // not.
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == n;
}

bool parseDouble(const std::string& s, double& out) {
    if (!isDecimal(s, true)) return false;
    // strtod rounds a tiny value to a denormal or zero: that is still the number written.
    out = std::strtod(s.c_str(), nullptr);
    // The form check cannot see size: "1e999" is well formed but becomes infinity, and is refused
    // here. out has been written by then, so callers must not use it after false.
    return std::isfinite(out);
}

// Both the form and the size must pass: "9223372036854775808" is all digits, yet from_chars
// reports it out of the 64-bit range and the call returns false.
bool parseInt(const std::string& s, int64_t& out) {
    if (!isDecimal(s, false)) return false;
    // from_chars takes a leading '-' but not '+', so a plus is stepped over. s[0] exists because
    // isDecimal has refused the empty text.
    const char* b = s.data() + (s[0] == '+' ? 1 : 0);
    auto r = std::from_chars(b, s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Longest time a script or option may name (about eleven days): a typo, not a plan.
constexpr double kMaxSeconds = 1e6;

}  // namespace

// Fills o from left to right and returns an empty text, or the message for the first bad argument.
// A repeated option overwrites the earlier value, and o may be partly changed when a message comes
// back. --help does not end the loop, so arguments after it are still checked.
std::string parseCommandLine(const std::vector<std::string>& args, RunOptions& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value, whatever it looks like, and moves i past it: in
        // "--scene --headless" the scene is "--headless". a still refers to the option's name,
        // which the messages need.
        auto value = [&](std::string& out) -> std::string {
            if (i + 1 >= args.size()) return a + " needs a value";
            out = args[++i];
            return {};
        };
        std::string v, e;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--data-dir" || a == "--scene" || a == "--script" || a == "--trace") {
            std::string& out = a == "--data-dir" ? o.dataDir : a == "--scene" ? o.scene : a == "--script" ? o.script : o.trace;
            if (!(e = value(out)).empty()) return e;
            // An empty value would silently mean the default (the real store, for --data-dir).
            if (out.empty()) return a + " needs a value, got an empty text";
        }
        else if (a == "--dt") {
            if (!(e = value(v)).empty()) return e;
            if (!parseDouble(v, o.dt) || o.dt <= 0 || o.dt > 1) return "--dt needs seconds above 0 and at most 1, got \"" + v + "\"";
        } else if (a == "--seed") {
            if (!(e = value(v)).empty()) return e;
            int64_t n;
            if (!parseInt(v, n) || n < 0) return "--seed needs a whole number of 0 or more, got \"" + v + "\"";
            // seedGiven, set next, tells --seed 0 from no seed at all; in the second case runGame
            // takes the seed from the clock.
            o.seed = static_cast<uint64_t>(n);
            o.seedGiven = true;
        } else if (a == "--frames") {
            if (!(e = value(v)).empty()) return e;
            if (!parseInt(v, o.frames) || o.frames < 0) return "--frames needs a whole number of 0 or more, got \"" + v + "\"";
        } else if (a == "--seconds") {
            if (!(e = value(v)).empty()) return e;
            if (!parseDouble(v, o.seconds) || o.seconds < 0 || o.seconds > kMaxSeconds) return "--seconds needs seconds from 0 to 1000000, got \"" + v + "\"";
        } else if (a == "--size") {
            if (!(e = value(v)).empty()) return e;
            const size_t x = v.find('x');
            int64_t w = 0, h = 0;
            // For "1024x768" x is 4, giving "1024" and "768"; "1024x768x2" fails because "768x2"
            // is not a whole number. The npos test comes first, as x + 1 would otherwise wrap to
            // 0.
            if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) || w < 320 ||
                h < 240 || w > 7680 || h > 4320)
                return "--size needs WIDTHxHEIGHT in pixels, from 320x240 to 7680x4320, got \"" + v + "\"";
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            return "unknown option \"" + a + "\"";
        }
    }
    return {};
}

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset. Without either one the folder is relative
    // to the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/brightbell";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/brightbell";
    return "brightbell-data";
}

std::string readScript(const std::string& path, std::string& text) {
    std::error_code ec;
    // Tested before opening, because on some systems a folder opens like a file and fails only
    // when read.
    if (std::filesystem::is_directory(path, ec)) return "script " + path + " is a folder, not a file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "script " + path + " cannot be read";
    // One byte more than the limit is asked for: getting it proves the file too long without
    // reading the rest of it.
    text.resize(kMaxScriptBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // Only bad() is tested, since a file shorter than the buffer sets the fail and end flags in a
    // normal read.
    if (in.bad()) return "script " + path + " cannot be read";
    if (text.size() > kMaxScriptBytes)
        return "script " + path + " is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
    return {};
}

// ---- input script -------------------------------------------------------------------
namespace {

// SDL matches key names without regard to case; the game sees them lower-cased.
std::string canonicalKey(const std::string& name) {
    // The name goes to a key code and back, so different spellings end as one: "SPACE" and "Space"
    // both become "space". An unknown name gives an empty text, which parseInputScript turns into
    // an error.
    SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    if (k == SDLK_UNKNOWN) return {};
    std::string n = SDL_GetKeyName(k);
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

bool isKnownButton(const std::string& name) {
    // Built once, at the first call, from the tables of key_map.h, so a button added there is
    // accepted here too. The match is exact, capitals included.
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> s;
        for (auto& b : keymap::kButtons) s.insert(b.button);
        for (auto& b : keymap::kPadButtons) s.insert(b.button);
        s.insert(keymap::kLeftTriggerButton);
        s.insert(keymap::kRightTriggerButton);
        return s;
    }();
    return names.count(name) != 0;
}

}  // namespace

// Turns the text into actions sorted by time, or returns the first error. Each line is TIME VERB
// ARGS. Arguments are checked here but kept as text, and runAction converts them again without
// checks, so a new verb needs its checks here and its branch there. After an error out may hold
// the lines before it.
std::string parseInputScript(const std::string& text, const std::string& label, std::vector<ScriptAction>& out) {
    if (text.size() > kMaxScriptBytes)
        return "script " + label + ": longer than " + std::to_string(kMaxScriptBytes) + " bytes";
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto fault = [&](const std::string& why) { return "script " + label + ":" + std::to_string(n) + ": " + why; };
    while (std::getline(in, line)) {
        ++n;
        if (line.size() > kMaxScriptLine) return fault("longer than " + std::to_string(kMaxScriptLine) + " characters");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t hash = line.find('#');
        // The first # cuts the line wherever it stands, so a set-text value or an object path
        // cannot contain one.
        std::string body = hash == std::string::npos ? line : line.substr(0, hash);
        std::istringstream ls(body);
        std::string ts;
        if (!(ls >> ts)) continue;  // blank or comment
        ScriptAction a;
        a.line = n;
        if (!parseDouble(ts, a.t) || a.t < 0) return fault("expected a time in seconds first, got \"" + ts + "\"");
        if (a.t > kMaxSeconds) return fault("a time is at most 1000000 seconds, got \"" + ts + "\"");
        if (!(ls >> a.verb)) return fault("expected an action after the time");
        if (a.verb == "set-text") {
            std::string key;
            if (!(ls >> key)) return fault("set-text needs KEY TEXT");
            std::string rest;
            // The rest of the line is the value, inner spaces included: "2 set-text name Big Bell"
            // stores "Big Bell". With nothing after the key the value is an empty text, which is
            // allowed.
            std::getline(ls, rest);
            size_t first = rest.find_first_not_of(" \t");
            rest = first == std::string::npos ? "" : rest.substr(first);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
            a.args = {key, rest};
            out.push_back(a);
            continue;
        }
        std::string w;
        while (ls >> w) a.args.push_back(w);
        // e holds the line's first error. Where a verb has a fixed count, need runs before its
        // arguments are read, and later checks run only while e is empty, so no absent argument is
        // read and no message is overwritten.
        auto need = [&](size_t k, const char* form) -> std::string {
            if (a.args.size() != k) return fault(a.verb + " takes " + form);
            return {};
        };
        std::string e;
        double d;
        int64_t i;
        auto seconds = [&](const std::string& v) {
            if (!parseDouble(v, d) || d < 0 || d > kMaxSeconds)
                e = fault("expected seconds from 0 to 1000000, got \"" + v + "\"");
        };
        auto key = [&](std::string& k) {
            std::string c = canonicalKey(k);
            if (c.empty()) e = fault("unknown key \"" + k + "\" (key names are SDL's: a, space, return, left, f1, ...)");
            else k = c;
        };
        if (a.verb == "key") {
            e = need(1, "K");
            if (e.empty()) key(a.args[0]);
        } else if (a.verb == "hold-key" || a.verb == "button") {
            e = need(2, a.verb == "hold-key" ? "K SECONDS" : "NAME SECONDS");
            if (e.empty()) seconds(a.args[1]);
            if (e.empty() && a.verb == "hold-key") key(a.args[0]);
            if (e.empty() && a.verb == "button" && !isKnownButton(a.args[0]))
                e = fault("unknown button \"" + a.args[0] + "\" (Jump, Fire1 ... Fire13, WaterShoot)");
        } else if (a.verb == "tap") {
            e = need(2, "X Y");
            double x = 0, y = 0;
            if (e.empty() && (!parseDouble(a.args[0], x) || !parseDouble(a.args[1], y) || x < 0 || x > 1280 || y < 0 ||
                              y > 720))
                e = fault("tap takes two numbers (reference 1280 x 720, origin top left)");
        } else if (a.verb == "tap-object" || a.verb == "click") {
            if (a.args.empty()) e = fault(a.verb + " takes an object PATH");
            else {  // paths may hold spaces ("Class Selection/Panel")
                std::string p = a.args[0];
                for (size_t k = 1; k < a.args.size(); ++k) p += " " + a.args[k];
                a.args = {p};
            }
        } else if (a.verb == "set-int") {
            e = need(2, "KEY N");
            // Held to 32 bits because runAction narrows the value to int: 3000000000 parses but is
            // refused.
            if (e.empty() && (!parseInt(a.args[1], i) || i < INT32_MIN || i > INT32_MAX))
                e = fault("expected a whole number, got \"" + a.args[1] + "\"");
        } else if (a.verb == "load") {
            if (a.args.empty()) e = fault("load takes a SCENE name");
            else {
                std::string p = a.args[0];
                for (size_t k = 1; k < a.args.size(); ++k) p += " " + a.args[k];
                a.args = {p};
            }
        } else if (a.verb == "screenshot") e = need(1, "FILE");
        else if (a.verb == "quit") e = need(0, "nothing");
        else e = fault("unknown action \"" + a.verb + "\"");
        if (!e.empty()) return e;
        out.push_back(a);
    }
    // runGame walks the list once from the front, so it must be in time order. The stable sort
    // keeps actions of equal time in file order: a key line above a screenshot line, both at 2.0,
    // also runs before it.
    std::stable_sort(out.begin(), out.end(), [](const ScriptAction& x, const ScriptAction& y) { return x.t < y.t; });
    return {};
}

}  // namespace bb
