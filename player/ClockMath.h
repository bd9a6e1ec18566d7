#pragma once
// The player's clock: microseconds since start in 64 bits, where every sum and product that
// would overflow is held at Forever instead, so that no time a host passes can wrap around.
#include <algorithm>
#include <chrono>
#include <limits>

namespace msgview {

using Micros = std::chrono::microseconds;
inline constexpr Micros::rep Forever = std::numeric_limits<Micros::rep>::max();

// a + b, held at Forever.
inline Micros::rep saturatingAdd(Micros::rep a, Micros::rep b) {
    if (b > 0 && a > Forever - b)
        return Forever;
    return a + b;
}

// a × n for a, n of at least 0, held at Forever.
inline Micros::rep saturatingTimes(Micros::rep a, long long n) {
    if (n > 0 && a > Forever / n)
        return Forever;
    return a * n;
}

// A delay the host gives, from 0 up to what the player's clock can hold.
inline Micros clampedDelay(std::chrono::milliseconds ms) {
    return Micros(std::clamp<std::chrono::milliseconds::rep>(ms.count(), 0, Forever / 1000) * 1000);
}

} // namespace msgview
