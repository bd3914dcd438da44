#include "platform/random.h"

namespace tg {

// A 64-bit linear congruential step with the high bits taken: the same numbers
// on every platform and compiler, which seeded tests rely on.
std::uint32_t Random::next()
{
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33);
}

} // namespace tg
