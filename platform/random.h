#pragma once
// The program's one pseudo-random generator. Every random choice takes the
// next value r (0 <= r < 2^31) and uses r mod n.
#include <cstdint>

namespace tg {

class Random {
public:
    void seed(std::uint64_t seed) { state_ = seed; }
    std::uint32_t next();
    // r mod n for the next r; n must be positive.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t state_ = 0;
};

} // namespace tg
