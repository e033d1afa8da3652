// The one seeded random service: every draw of the game goes through it.
#pragma once
#include <cstdint>
#include <random>

namespace bb {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // [min, max): the upper bound is excluded; an empty range [n, n) gives n.
    int range(int min, int max);
    // [min, max]: both ends included.
    float range(float min, float max);
    float value() { return range(0.0f, 1.0f); }  // [0, 1]

private:
    std::mt19937_64 gen_;
};

}  // namespace bb
