#include "platform/random.h"

namespace bb {

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Uniform without modulo bias; written out so every platform draws the same numbers.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = gen_(); while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    // 24 random bits over [0, 2^24] so that both ends can come out.
    uint64_t r = gen_() % ((1u << 24) + 1);
    return min + (max - min) * (static_cast<float>(r) / static_cast<float>(1u << 24));
}

}  // namespace bb
