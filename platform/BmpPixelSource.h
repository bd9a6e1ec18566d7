#pragma once
// The bytes of a bitmap's pixels, for the bitmap reader: from a file already in memory, or from
// a stretch of an open file read a piece at a time, so that only the bytes the pixels need are
// ever read and no more than a piece of them is held.
//
// Internal to the platform layer.
#include "AnsiString.h"
#include "SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The error of a file that cannot be opened or read: "ﾌｧｲﾙ name は開けません".
EFOpenError CannotOpenFile(const AnsiString& fileName);

class PixelSource {
public:
    // All of bytes, which must outlive the source.
    explicit PixelSource(std::string_view bytes);
    // length bytes of the open file fd from offset on; the file is read only as bytes are
    // taken. fd and fileName must outlive the source.
    PixelSource(int fd, std::uint64_t offset, std::uint64_t length, const AnsiString& fileName);

    // Bytes that may still be taken.
    std::uint64_t left() const { return left_; }
    // Takes no more than length bytes from here on: the rest is no part of the pixels.
    void limit(std::uint64_t length);

    // The next n bytes, or nullptr when fewer than n are left, a file that shrank while it was
    // read included. The bytes stay valid until the next call. Throws CannotOpenFile's error
    // when reading the file fails.
    const unsigned char* take(std::size_t n);

private:
    bool refill(std::size_t n);

    const unsigned char* memory_ = nullptr;
    int fd_ = -1;
    std::uint64_t fileOffset_ = 0; // of the next byte to read into the buffer
    std::uint64_t left_ = 0;       // the buffered bytes not taken yet included
    const AnsiString* fileName_ = nullptr;
    std::vector<unsigned char> buffer_;
    std::size_t pos_ = 0, end_ = 0; // the buffered bytes not taken yet
};
