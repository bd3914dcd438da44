#include "lock_disc.h"

#include <cmath>

namespace art {

Canvas paintLockDisc()
{
    Canvas disc(kLockDiscSize, kLockDiscSize, Colour::hex(0x000000));
    const float centre = kLockDiscSize / 2.0f;
    // Nearly the whole square, with a smooth edge and a pixel of black around it.
    const float radius = centre - 1.0f;
    disc.fill([&](float x, float y) { return std::hypot(x - centre, y - centre) - radius; }, Colour::hex(0x00ADB7));
    return disc;
}

} // namespace art
