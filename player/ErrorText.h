#pragma once
// Why a message cannot be played, in the words a host shows its developer.
#include <exception>
#include <string>

namespace msgview {

// The reason ex gives, as UTF-8; utf8 says whether the message being played is UTF-8.
std::string errorText(const std::exception& ex, bool utf8);
// Why the font file at path (UTF-8, as the host gave it) cannot be used, ex being the reason the
// platform gave, in English with the path as given.
std::string fontFileError(const std::string& path, const std::exception& ex);

// What a call that runs out of memory says. It fits the room every string has of its own, so
// setting it needs no memory.
constexpr const char* OutOfMemoryText = "memory ran out";
inline void tellOutOfMemory(std::string* error) noexcept {
    if (error)
        *error = OutOfMemoryText;
}

} // namespace msgview
