#pragma once
// The run core's clock: microseconds in 64 bits on whatever clock the driver gives, where every
// sum and product that would overflow is held at RunForever instead, so that no time a host
// passes can wrap around.
#include <algorithm>
#include <chrono>
#include <limits>

using TRunMicros = std::chrono::microseconds;
inline constexpr TRunMicros::rep RunForever = std::numeric_limits<TRunMicros::rep>::max();

// a + b, held at RunForever.
inline TRunMicros::rep SaturatingAdd(TRunMicros::rep a, TRunMicros::rep b) {
    if (b > 0 && a > RunForever - b)
        return RunForever;
    return a + b;
}

// a × n for a, n of at least 0, held at RunForever.
inline TRunMicros::rep SaturatingTimes(TRunMicros::rep a, long long n) {
    if (n > 0 && a > RunForever / n)
        return RunForever;
    return a * n;
}

// A delay a host gives, from 0 up to what the clock can hold.
inline TRunMicros ClampedDelay(std::chrono::milliseconds ms) {
    return TRunMicros(std::clamp<std::chrono::milliseconds::rep>(ms.count(), 0, RunForever / 1000) *
                      1000);
}
