// The instruments of the game's sounds, made from sines and shaped noise.
//
// Shared by the sound-effect tool and the intro clip's jingle so that both sound
// like one toy box. Everything is deterministic: the noise is a seeded generator,
// so the same build makes the same files.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bbtools {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// A mono take, in seconds.
struct Take {
    std::vector<float> s;
    explicit Take(double seconds) : s(size_t(std::lround(seconds * kRate)), 0.0f) {}
    double seconds() const { return double(s.size()) / kRate; }
    void add(size_t i, float v) {
        if (i < s.size()) s[i] += v;
    }
};

inline double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Note numbers used by the tunes (middle C is 60).
enum Note : int { C3 = 48, G3 = 55, A3 = 57, C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71,
                  C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83, C6 = 84 };

class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float next() {  // uniform in -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_ & 0xFFFFFF) / float(0x7FFFFF) - 1.0f;
    }
    float uniform(float lo, float hi) { return lo + (next() * 0.5f + 0.5f) * (hi - lo); }

private:
    uint32_t state_;
};

// The usual second-order filter (band-pass with constant peak gain, low-pass).
class Biquad {
public:
    void bandPass(double hz, double q) {
        double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0_ = alpha / a0, b1_ = 0, b2_ = -alpha / a0;
        a1_ = -2 * std::cos(w) / a0, a2_ = (1 - alpha) / a0;
    }
    void lowPass(double hz, double q = 0.7071) {
        double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        b0_ = (1 - c) / 2 / a0, b1_ = (1 - c) / a0, b2_ = (1 - c) / 2 / a0;
        a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
    }
    float process(float x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return float(y);
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Soft mallet on a wooden bar: a sine with a fast attack and an exponential decay,
// plus the bar's fourth partial that dies away quickly.
inline void marimba(Take& t, double at, double hz, float gain, double decay = 0.45) {
    decay *= std::pow(440.0 / hz, 0.3);  // low bars ring longer
    size_t start = size_t(at * kRate);
    size_t n = size_t(decay * 7 * kRate);
    for (size_t i = 0; i < n; ++i) {
        double x = double(i) / kRate;
        double attack = 1 - std::exp(-x / 0.0015);
        double tail = std::min(1.0, double(n - i) / (0.2 * n));  // no step where the note is cut
        double v = std::sin(2 * kPi * hz * x) * std::exp(-x / decay) +
                   0.22 * std::sin(2 * kPi * hz * 3.93 * x) * std::exp(-x / (decay * 0.22)) +
                   0.05 * std::sin(2 * kPi * hz * 9.2 * x) * std::exp(-x / 0.025);
        t.add(start + i, float(gain * attack * tail * v));
    }
}

// A small hand bell: inharmonic partials, each with its own decay, slightly detuned
// pairs so that it shimmers.
inline void bell(Take& t, double at, double hz, float gain, double length = 2.5) {
    struct Partial { double ratio, amp, decay; };
    static const Partial partials[] = {{0.5, 0.30, 2.2}, {1.0, 1.0, 1.4},  {1.183, 0.40, 1.0},
                                       {1.506, 0.30, 0.8}, {2.0, 0.28, 0.7}, {2.514, 0.18, 0.45},
                                       {2.662, 0.14, 0.4}, {3.011, 0.10, 0.3}, {4.166, 0.07, 0.2}};
    size_t start = size_t(at * kRate), n = size_t(length * kRate);
    for (size_t i = 0; i < n; ++i) {
        double x = double(i) / kRate;
        double attack = 1 - std::exp(-x / 0.001);
        double tail = std::min(1.0, double(n - i) / (0.2 * n));
        double v = 0;
        for (const Partial& p : partials) {
            double f = hz * p.ratio, e = std::exp(-x / (p.decay * length / 2.5));
            v += p.amp * e * 0.5 * (std::sin(2 * kPi * f * x) + std::sin(2 * kPi * (f + 0.7) * x));
        }
        t.add(start + i, float(gain * 0.45 * attack * tail * v));
    }
}

// One pair of hands: a band-passed noise burst with the few quick echoes of a real clap.
inline void clap(Take& t, double at, float gain, double hz, Noise& noise) {
    Biquad f;
    f.bandPass(hz, 0.9);
    size_t start = size_t(at * kRate), n = size_t(0.09 * kRate);
    for (size_t i = 0; i < n; ++i) {
        double x = double(i) / kRate;
        double env = std::exp(-x / 0.018);
        for (double echo : {0.006, 0.013}) env += 0.6 * (x > echo ? std::exp(-(x - echo) / 0.004) : 0);
        t.add(start + i, float(gain * env * f.process(noise.next())));
    }
}

inline void normalize(Take& t, float peak) {
    float m = 0;
    for (float v : t.s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : t.s) v *= peak / m;
}

// Ramps the last seconds down to silence so that no clip ends in a click.
inline void fadeOut(Take& t, double seconds) {
    size_t n = std::min(t.s.size(), size_t(seconds * kRate));
    for (size_t i = 0; i < n; ++i) t.s[t.s.size() - 1 - i] *= float(i) / float(n);
}

// The game's jingle: a cheerful marimba tune over soft bass notes, with the bell
// struck when the title appears (1.5 s) and on the closing chord. About 120 beats
// a minute; `seconds` long, fading out over its last second.
inline Take jingle(double seconds) {
    Take t(seconds);
    const double beat = 0.5;
    struct Hit { double beat; int note; float gain; };
    static const Hit melody[] = {
        {0.0, C5, 0.5f}, {0.5, E5, 0.5f}, {1.0, G5, 0.55f}, {1.5, C6, 0.6f},
        {3.0, G5, 0.5f}, {3.5, E5, 0.45f}, {4.0, C5, 0.45f}, {4.5, E5, 0.45f},
        {5.0, G5, 0.5f}, {5.5, A5, 0.5f},  {6.0, G5, 0.55f},
        {7.0, F5, 0.45f}, {7.5, D5, 0.45f}, {8.0, B4, 0.45f}, {8.5, D5, 0.45f},
        {9.0, C5, 0.5f}, {9.5, E5, 0.5f},  {10.0, G5, 0.55f}, {10.5, C6, 0.6f},
        {11.0, G5, 0.35f}, {11.25, C6, 0.4f},
    };
    static const Hit bass[] = {{0, C3, 0.35f}, {3, C4, 0.3f}, {5, A3, 0.3f}, {7, G3, 0.3f},
                               {9, C4, 0.3f}, {12, C4, 0.3f}};
    for (const Hit& h : melody)
        if (h.beat * beat < seconds) marimba(t, h.beat * beat, midiHz(h.note), h.gain);
    for (const Hit& h : bass)
        if (h.beat * beat < seconds) marimba(t, h.beat * beat, midiHz(h.note), h.gain, 0.8);
    // Closing chord with the bell, three beats before the end.
    double chord = std::max(0.0, seconds - 2.0);
    for (int n : {C5, E5, G5, C6}) marimba(t, chord, midiHz(n), 0.35f, 0.7);
    bell(t, 1.5, midiHz(C6), 0.35f, 2.0);
    bell(t, chord, midiHz(C6), 0.4f, 2.0);
    normalize(t, 0.7f);
    fadeOut(t, std::min(1.0, seconds / 4));
    return t;
}

}  // namespace bbtools
