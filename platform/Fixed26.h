#pragma once
// 26.6 fixed-point numbers: what font metrics, advances and glyph positions are computed in.
// Internal to the platform layer.
//
// The text renderer keeps the metrics it reports equal to those of the toolkit renderer it
// replaced, and those come out of 26.6 arithmetic with particular roundings: conversions from
// floating point truncate, products and quotients of two fixed values round half away from
// zero, a quotient by a plain integer truncates. Every operation here keeps to that, so the
// same inputs give the same pixels. Values are 32-bit like the font engine's; callers keep them
// in range (pixel sizes are bounded, see FontResolver.h).
#include <compare>
#include <cstdint>

struct Fixed26 {
    std::int32_t v = 0; // the value times 64

    static constexpr Fixed26 fromFixed(std::int32_t raw) { return Fixed26{raw}; }
    static constexpr Fixed26 fromInt(int i) { return Fixed26{i * 64}; }
    // Truncated toward zero, as the conversion from floating point always is.
    static constexpr Fixed26 fromReal(double r) {
        return Fixed26{static_cast<std::int32_t>(r * 64.0)};
    }

    constexpr double toReal() const { return v / 64.0; }
    // Nearest integer, halves upward.
    constexpr int toInt() const { return ((v + 32) & -64) >> 6; }
    constexpr int truncate() const { return v >> 6; }
    constexpr Fixed26 round() const { return fromFixed((v + 32) & -64); }
    constexpr Fixed26 floor() const { return fromFixed(v & -64); }
    constexpr Fixed26 ceil() const { return fromFixed((v + 63) & -64); }

    constexpr Fixed26 operator+(Fixed26 o) const { return fromFixed(v + o.v); }
    constexpr Fixed26 operator-(Fixed26 o) const { return fromFixed(v - o.v); }
    constexpr Fixed26 operator-() const { return fromFixed(-v); }
    Fixed26& operator+=(Fixed26 o) {
        v += o.v;
        return *this;
    }
    constexpr Fixed26 operator*(int i) const { return fromFixed(v * i); }
    constexpr Fixed26 operator/(int d) const { return fromFixed(v / d); }

    // Rounded products and quotients of two fixed values.
    constexpr Fixed26 operator*(Fixed26 o) const {
        std::int64_t a = v, b = o.v;
        bool negative = false;
        if (a < 0) {
            a = -a;
            negative = true;
        }
        if (b < 0) {
            b = -b;
            negative = !negative;
        }
        const auto r = static_cast<std::int32_t>((a * b + 0x20) >> 6);
        return fromFixed(negative ? -r : r);
    }
    constexpr Fixed26 operator/(Fixed26 o) const {
        if (o.v == 0)
            return fromFixed(0x7FFFFFFF);
        std::int64_t a = v, b = o.v;
        bool negative = false;
        if (a < 0) {
            a = -a;
            negative = true;
        }
        if (b < 0) {
            b = -b;
            negative = !negative;
        }
        const auto r = static_cast<std::int32_t>(((a << 6) + (b >> 1)) / b);
        return fromFixed(negative ? -r : r);
    }

    friend constexpr bool operator==(Fixed26, Fixed26) = default;
    friend constexpr auto operator<=>(Fixed26 a, Fixed26 b) { return a.v <=> b.v; }
};

// The floor of f as an integer.
constexpr int FloorToInt(Fixed26 f) {
    return f.floor().truncate();
}
