#include "tools/MessageFile.h"

#include "app/MessageLines.h"
#include "platform/QtText.h"
#include "tools/Renderer.h"

#include <QString>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07u;
        } else {
            return false; // a continuation byte out of place, C0/C1, or F5 and above
        }
        if (n - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0u) != 0x80u)
                return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Each length has a least code point; anything below it is an overlong form.
        static constexpr unsigned least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

namespace {

// The lines of text, split at LF with a CR before it dropped; a final line break adds no line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

AnsiString messageFromBytes(std::string_view bytes) {
    // Lines are split on the raw bytes in either encoding: a line break never occurs inside a
    // UTF-8 sequence, and Shift-JIS trail bytes start at 0x40, above CR and LF.
    const bool utf8 = isValidUtf8(bytes);
    if (utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::vector<AnsiString> lines;
    for (std::string_view line : splitLines(bytes)) {
        if (utf8)
            lines.push_back(
                QStringToAnsi(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))));
        else
            lines.emplace_back(line);
    }
    return JoinMessageLines(lines);
}

AnsiString readMessageFile(const std::string& path) {
    if (path == "-") {
        std::string bytes((std::istreambuf_iterator<char>(std::cin)),
                          std::istreambuf_iterator<char>());
        return messageFromBytes(bytes);
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw RenderError("cannot read message file '" + path + "': it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RenderError("cannot read message file '" + path + "': " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw RenderError("cannot read message file '" + path + "': read error");
    return messageFromBytes(bytes);
}
