#pragma once
// Why a message cannot be played, in the words a host shows its developer.
#include <exception>
#include <string>

namespace msgview {

// The reason ex gives, as UTF-8; utf8 says whether the message being played is UTF-8.
std::string errorText(const std::exception& ex, bool utf8);

} // namespace msgview
