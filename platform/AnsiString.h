#pragma once
// Counted 8-bit text holding Shift-JIS (CP932) bytes.
//
// Positions are byte positions and 1-based, as the message markup counts them. Every accessor is
// total: a position or count outside the text yields an empty result, never undefined behaviour.
#include <cstddef>
#include <string>
#include <string_view>

enum TMbcsByteType { mbSingleByte, mbLeadByte, mbTrailByte };

class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* s) : bytes_(s ? s : "") {}
    AnsiString(std::string s) : bytes_(std::move(s)) {}
    AnsiString(std::string_view s) : bytes_(s) {}
    AnsiString(const char* s, std::size_t n) : bytes_(s, n) {}

    // Number of bytes.
    int Length() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }

    // The count bytes from 1-based position pos on. Empty when count <= 0 or pos is beyond the
    // end; clipped at the end when count reaches past it. A pos below 1 counts from byte 1 with
    // the bytes before it taken off count, as the class library does.
    AnsiString SubString(int pos, int count) const;
    // The bytes SubString(pos, count) holds, without copying them; valid while this string is
    // unchanged. Here, as playback takes one for every piece of text it plays.
    std::string_view SubView(int pos, int count) const {
        if (pos < 1) {
            count += pos - 1;
            pos = 1;
        }
        if (count <= 0 || pos > Length())
            return {};
        // Within the bytes, as just checked: no second check.
        const int available = Length() - pos + 1;
        return {bytes_.data() + (pos - 1),
                static_cast<std::size_t>(count < available ? count : available)};
    }

    // 1-based position of the first occurrence of sub, or 0 when there is none (or sub is empty).
    int Pos(const AnsiString& sub) const;

    // Removes count bytes from 1-based position index on; does nothing when index is outside the
    // text or count <= 0, and removes only up to the end when count reaches past it.
    void Delete(int index, int count);

    // The byte at 1-based position i; 0 for a position outside the text.
    char operator[](int i) const {
        return (i >= 1 && i <= Length()) ? bytes_[static_cast<std::size_t>(i - 1)] : '\0';
    }

    AnsiString& operator+=(const AnsiString& o) {
        bytes_ += o.bytes_;
        return *this;
    }
    friend AnsiString operator+(AnsiString a, const AnsiString& b) { return a += b; }
    friend bool operator==(const AnsiString& a, const AnsiString& b) {
        return a.bytes_ == b.bytes_;
    }

    const char* c_str() const { return bytes_.c_str(); }
    const char* data() const { return bytes_.data(); }
    const std::string& str() const { return bytes_; }
    std::string_view view() const { return bytes_; }

private:
    friend TMbcsByteType ByteType(const AnsiString& s, int index);
    std::string bytes_;
    // A byte position known to begin a character, so that ByteType on a text walked from front
    // to back costs O(1) per call instead of a scan from the start. Only a cache: copying or
    // changing the text resets it.
    mutable int knownCharStart_ = 1;
};

// Shift-JIS lead bytes: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// What the byte at 1-based position index of s is, judged from the start of s: a byte that
// begins a character is a lead byte when it lies in the lead-byte ranges, otherwise a single
// byte; the byte after a lead byte is its trail byte. A position outside s is a single byte.
TMbcsByteType ByteType(const AnsiString& s, int index);
