// bb_make_sounds OUTDIR: writes the game's sound effects as WAV files into OUTDIR.
//
// Run by the build (tools/sounds.cmake). Every sound is synthesised here, so
// nothing is downloaded and the same build makes the same files. The list below
// is the list of clip names scene files can use (docs/audio.md).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/synth.h"
#include "common/wav.h"

using namespace bbtools;

namespace {

// A wooden block struck lightly: two short resonances and a tick of noise.
Take click() {
    Take t(0.09);
    Noise noise(7);
    Biquad tick;
    tick.bandPass(3200, 1.5);
    for (size_t i = 0; i < t.s.size(); ++i) {
        double x = double(i) / kRate;
        double v = std::sin(2 * kPi * 1150 * x) * std::exp(-x / 0.012) +
                   0.5 * std::sin(2 * kPi * 2630 * x) * std::exp(-x / 0.006) +
                   0.8 * tick.process(noise.next()) * std::exp(-x / 0.0015);
        t.s[i] = float(v * (1 - std::exp(-x / 0.0004)));
    }
    normalize(t, 0.6f);
    fadeOut(t, 0.01);
    return t;
}

// A soft rising blip for a panel popping in.
Take pop() {
    Take t(0.14);
    double phase = 0;
    for (size_t i = 0; i < t.s.size(); ++i) {
        double x = double(i) / kRate;
        double hz = 480 + 700 * (1 - std::exp(-x / 0.03));
        phase += 2 * kPi * hz / kRate;
        t.s[i] = float(std::sin(phase) * (1 - std::exp(-x / 0.003)) * std::exp(-x / 0.04));
    }
    normalize(t, 0.5f);
    fadeOut(t, 0.02);
    return t;
}

// Success: the ascending major triad, and the octave.
Take success() {
    Take t(1.3);
    int notes[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i) marimba(t, 0.11 * i, midiHz(notes[i]), 0.5f + 0.05f * i);
    normalize(t, 0.7f);
    fadeOut(t, 0.2);
    return t;
}

// Failure: a gentle falling third, quieter than success.
Take failure() {
    Take t(1.2);
    marimba(t, 0.0, midiHz(E4), 0.45f, 0.5);
    marimba(t, 0.28, midiHz(C4), 0.4f, 0.6);
    normalize(t, 0.5f);
    fadeOut(t, 0.25);
    return t;
}

// A lost level: a slow falling triad, still kind.
Take levelFail() {
    Take t(1.8);
    marimba(t, 0.0, midiHz(G4), 0.45f, 0.5);
    marimba(t, 0.32, midiHz(E4), 0.4f, 0.55);
    marimba(t, 0.64, midiHz(C4), 0.38f, 0.8);
    normalize(t, 0.5f);
    fadeOut(t, 0.3);
    return t;
}

// A won level or a goal: an arpeggio into a chord with the bell on top.
Take fanfare() {
    Take t(2.4);
    int notes[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i) marimba(t, 0.1 * i, midiHz(notes[i]), 0.45f);
    for (int n : notes) marimba(t, 0.5, midiHz(n), 0.35f, 0.7);
    bell(t, 0.5, midiHz(C6), 0.35f, 1.9);
    normalize(t, 0.75f);
    fadeOut(t, 0.3);
    return t;
}

// A class clapping: many pairs of hands, each with its own timbre, the density
// swelling and then thinning out, over a quiet bed of the same noise.
Take applause() {
    const double length = 2.6;
    Take t(length);
    Noise noise(1234);
    auto density = [&](double x) {  // claps per second at time x
        double rise = 1 - std::exp(-x / 0.15), fall = std::exp(-std::max(0.0, x - 1.3) / 0.45);
        return 90 * rise * fall;
    };
    const int clappers = 14;
    for (int c = 0; c < clappers; ++c) {
        double hz = noise.uniform(900, 2300);
        float gain = noise.uniform(0.4f, 1.0f);
        double x = noise.uniform(0.0f, 0.12f);
        while (x < length - 0.1) {
            double rate = density(x) / clappers;
            if (rate < 0.3) break;
            clap(t, x, gain * float(std::min(1.0, rate / 3)), hz, noise);
            x += (1 / rate) * noise.uniform(0.8f, 1.2f);
        }
    }
    Biquad bed;
    bed.bandPass(1500, 0.5);
    for (size_t i = 0; i < t.s.size(); ++i) t.add(i, float(0.06 * density(double(i) / kRate) / 90) * bed.process(noise.next()));
    normalize(t, 0.6f);
    fadeOut(t, 0.3);
    return t;
}

// A ball flying past: noise through a band-pass whose centre sweeps up and down.
Take whoosh() {
    const double length = 0.55;
    Take t(length);
    Noise noise(99);
    Biquad f;
    for (size_t i = 0; i < t.s.size(); ++i) {
        double x = double(i) / kRate, u = x / length;
        if (i % 32 == 0) f.bandPass(350 + 1700 * std::sin(kPi * std::pow(u, 0.7)), 1.2);
        double env = std::pow(std::sin(kPi * std::pow(u, 0.6)), 2);
        t.s[i] = float(env * f.process(noise.next()));
    }
    normalize(t, 0.55f);
    return t;
}

// A kick of the ball: a short falling thump with a soft tick.
Take kick() {
    Take t(0.35);
    Noise noise(5);
    Biquad tick;
    tick.lowPass(2500);
    double phase = 0;
    for (size_t i = 0; i < t.s.size(); ++i) {
        double x = double(i) / kRate;
        phase += 2 * kPi * (55 + 125 * std::exp(-x / 0.03)) / kRate;
        t.s[i] = float(std::sin(phase) * std::exp(-x / 0.09) + 0.4 * tick.process(noise.next()) * std::exp(-x / 0.004));
    }
    normalize(t, 0.7f);
    fadeOut(t, 0.05);
    return t;
}

// A book or a chair picked up: two quick marimba notes going up.
Take pickup() {
    Take t(0.45);
    marimba(t, 0.0, midiHz(E5), 0.5f, 0.15);
    marimba(t, 0.07, midiHz(A5), 0.55f, 0.2);
    normalize(t, 0.55f);
    fadeOut(t, 0.05);
    return t;
}

// The ball struck: a hollow leather bonk, rounder than the kick's thump.
Take ballHit() {
    Take t(0.3);
    Noise noise(11);
    Biquad body;
    body.bandPass(900, 2.0);
    double phase = 0;
    for (size_t i = 0; i < t.s.size(); ++i) {
        double x = double(i) / kRate;
        phase += 2 * kPi * (160 + 260 * std::exp(-x / 0.012)) / kRate;
        t.s[i] = float(0.8 * std::sin(phase) * std::exp(-x / 0.05) +
                       0.5 * body.process(noise.next()) * std::exp(-x / 0.008));
    }
    normalize(t, 0.65f);
    fadeOut(t, 0.04);
    return t;
}

// A goal: the coach's two-note whistle, then the class cheering over a major chord.
Take goal() {
    Take t(2.4);
    auto whistle = [&](double at, double len, double hz) {
        double phase = 0;
        for (size_t i = size_t(at * kRate); i < size_t((at + len) * kRate) && i < t.s.size(); ++i) {
            double x = double(i) / kRate - at;
            phase += 2 * kPi * (hz + 40 * std::sin(2 * kPi * 28 * x)) / kRate;
            double env = std::min(1.0, x / 0.01) * std::min(1.0, (len - x) / 0.03);
            t.add(i, float(0.35 * std::sin(phase) * env));
        }
    };
    whistle(0.0, 0.16, 2300);
    whistle(0.22, 0.34, 2300);
    Noise noise(23);
    for (int k = 0; k < 70; ++k) {
        double at = 0.55 + 1.5 * (k / 70.0) + 0.02 * noise.next();
        clap(t, at, 0.35f * float(1.0 - 0.5 * k / 70.0), 1400 + 500 * noise.next(), noise);
    }
    for (int n : {C5, E5, G5}) marimba(t, 0.6, midiHz(n), 0.35f, 0.8);
    normalize(t, 0.7f);
    fadeOut(t, 0.3);
    return t;
}

Take schoolBell() {
    Take t(2.6);
    bell(t, 0, midiHz(G5), 0.6f, 2.5);
    normalize(t, 0.6f);
    fadeOut(t, 0.3);
    return t;
}

Take note(int n) {
    Take t(1.0);
    marimba(t, 0, midiHz(n), 0.6f);
    normalize(t, 0.6f);
    fadeOut(t, 0.15);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bb_make_sounds OUTDIR\n");
        return 2;
    }
    std::filesystem::path out(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "bb_make_sounds: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    struct Sound {
        const char* name;
        std::function<Take()> make;
    };
    const std::vector<Sound> sounds = {
        {"click", click},         {"pop", pop},           {"success", success},
        {"failure", failure},     {"level_fail", levelFail}, {"fanfare", fanfare},
        {"applause", applause},   {"whoosh", whoosh},     {"kick", kick},
        {"bell", schoolBell},     {"jingle", [] { return jingle(8.0); }},
        {"pickup", pickup},       {"ball_hit", ballHit},  {"goal", goal},
        {"note_c4", [] { return note(C4); }}, {"note_d4", [] { return note(D4); }},
        {"note_e4", [] { return note(E4); }}, {"note_f4", [] { return note(F4); }},
        {"note_g4", [] { return note(G4); }}, {"note_a4", [] { return note(A4); }},
        {"note_b4", [] { return note(B4); }}, {"note_c5", [] { return note(C5); }},
    };
    for (const Sound& s : sounds) {
        std::string path = (out / (std::string(s.name) + ".wav")).string();
        if (!writeWav(path, s.make().s, kRate, 1)) {
            std::fprintf(stderr, "bb_make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
