#pragma once
#include <chrono>
#include <cstdint>

// Milliseconds since the system started, wrapping at 32 bits.
std::uint32_t GetTickCount();

// A moment on the same steady clock, to the nanosecond: what waits that must never end early
// keep their deadlines in, since a deadline in whole ticks can lie up to a millisecond before
// the moment it was meant for.
using TSteadyTime = std::chrono::steady_clock::time_point;
TSteadyTime SteadyNow();
