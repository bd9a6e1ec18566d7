#pragma once
// Digests of display lists and pictures, and the file of recorded ones that the renderer is
// held to.
//
// The recorded digests were taken from the renderer the engine had before; a test that finds
// another digest fails, and the reason belongs with the change that moved the pixel, never in a
// new recording made to let the test pass.
#include <cstdint>
#include <map>
#include <string>

// FNV-1a, 64 bits: fast, and every bit of the input moves the result.
class Digest {
public:
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= 0x100000001B3ULL;
        }
    }
    void add(std::int32_t v) { add(&v, sizeof v); }
    void add(std::uint64_t v) { add(&v, sizeof v); }
    // width x height 32-bit pixels, rows stride bytes apart.
    void addPixels(const std::uint8_t* bits, int width, int height, int stride) {
        add(width);
        add(height);
        for (int y = 0; y < height; ++y)
            add(bits + static_cast<std::ptrdiff_t>(y) * stride,
                static_cast<std::size_t>(width) * 4);
    }
    std::uint64_t value() const { return value_; }
    std::string hex() const;

private:
    std::uint64_t value_ = 0xCBF29CE484222325ULL;
};

// The recorded digests by name: "name hex" a line, sorted.
std::map<std::string, std::string> readDigests(const std::string& path);
void writeDigests(const std::string& path, const std::map<std::string, std::string>& digests);
