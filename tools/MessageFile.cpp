#include "tools/MessageFile.h"

#include "app/MessageLines.h"
#include "platform/SysUtils.h"
#include "tools/Renderer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the first byte that is not well-formed UTF-8 begins, or npos.
std::size_t firstMalformedUtf8(std::string_view bytes) {
    std::size_t at = 0;
    char32_t cp = 0;
    while (at < bytes.size())
        if (!DecodeUtf8At(bytes, at, cp))
            return at;
    return std::string_view::npos;
}

// "line 3, column 5" of the byte at offset, counting the characters of valid UTF-8 before it.
std::string lineAndColumn(std::string_view bytes, std::size_t offset) {
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\n') {
            ++line;
            column = 1;
        } else if ((b & 0xC0u) != 0x80u) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Hands each line of text to take, split at LF with a CR before it dropped; a final line break
// adds no line.
template <typename Take> void forEachLine(std::string_view text, Take take) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        take(line);
        start = end + 1;
    }
}

// Closes the descriptor on every way out; standard input is left open.
struct InputFile {
    int fd;
    bool owned;
    ~InputFile() {
        if (owned && fd >= 0)
            ::close(fd);
    }
};

UsageError tooLarge(const std::string& name) {
    return UsageError("message file '" + name + "' is larger than " +
                      std::to_string(MaxMessageFileBytes / (1024 * 1024)) + " MiB (" +
                      std::to_string(MaxMessageFileBytes) + " bytes), the most that is read");
}

std::string readAtMost(int fd, const std::string& name) {
    std::string bytes;
    std::vector<char> piece(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw RenderError("cannot read message file '" + name + "': " + std::strerror(errno));
        if (n == 0)
            return bytes;
        if (bytes.size() + static_cast<std::size_t>(n) > MaxMessageFileBytes)
            throw tooLarge(name);
        bytes.append(piece.data(), static_cast<std::size_t>(n));
    }
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    return firstMalformedUtf8(bytes) == std::string_view::npos;
}

MessageEncoding guessEncoding(std::string_view bytes, MessageEncoding encoding) {
    if (encoding != MessageEncoding::Auto)
        return encoding;
    return isValidUtf8(bytes) ? MessageEncoding::Utf8 : MessageEncoding::ShiftJis;
}

namespace {

// The encoding, and the bytes with a byte order mark dropped, after the checks that decide
// whether the file is read at all.
std::string_view prepare(std::string_view bytes, MessageEncoding& encoding, const std::string& name,
                         MalformedUtf8 malformed) {
    encoding = guessEncoding(bytes, encoding);
    if (encoding != MessageEncoding::Utf8)
        return bytes;
    if (malformed == MalformedUtf8::Refuse) {
        if (const std::size_t at = firstMalformedUtf8(bytes); at != std::string_view::npos)
            throw RenderError("message file '" + name + "' is not UTF-8 at " +
                              lineAndColumn(bytes, at));
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    return bytes;
}

// The characters of line that Shift-JIS cannot hold, placed on the file's line fileLine.
void addUnheld(DecodedMessage& message, std::string_view line, int fileLine) {
    for (UnheldCharacter c : FindUnheldCharacters(line)) {
        c.line = fileLine;
        message.unheld.push_back(c);
    }
}

} // namespace

DecodedMessage decodeMessage(std::string_view bytes, MessageEncoding encoding,
                             const std::string& name, MalformedUtf8 malformed) {
    DecodedMessage message;
    bytes = prepare(bytes, encoding, name, malformed);
    message.readAs = encoding;
    // Lines are split on the raw bytes in either encoding: a line break never occurs inside a
    // UTF-8 sequence, and Shift-JIS trail bytes start at 0x40, above CR and LF.
    MessageLineJoiner joiner;
    int fileLine = 0;
    forEachLine(bytes, [&](std::string_view line) {
        ++fileLine;
        const int start = fileLine == 1 ? 1 : joiner.text().Length() + 2;
        message.source.addLine(start, fileLine, line.empty());
        joiner.add(AnsiString(line));
        if (encoding == MessageEncoding::Utf8)
            addUnheld(message, line, fileLine);
    });
    message.text = joiner.text();
    return message;
}

std::vector<DecodedMessage> decodeMessagePerLine(std::string_view bytes, MessageEncoding encoding,
                                                 const std::string& name, MalformedUtf8 malformed) {
    std::vector<DecodedMessage> messages;
    bytes = prepare(bytes, encoding, name, malformed);
    int fileLine = 0;
    forEachLine(bytes, [&](std::string_view line) {
        ++fileLine;
        if (line.empty())
            return;
        DecodedMessage& message = messages.emplace_back();
        message.readAs = encoding;
        message.text = AnsiString(line);
        message.source.addLine(1, fileLine);
        if (encoding == MessageEncoding::Utf8)
            addUnheld(message, line, fileLine);
    });
    return messages;
}

std::string messageFileName(const std::string& path) {
    return path == "-" ? "standard input" : path;
}

std::string readMessageBytes(const std::string& path) {
    const std::string name = messageFileName(path);
    const bool standardInput = path == "-";
    InputFile in{standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC),
                 !standardInput};
    if (in.fd < 0)
        throw RenderError("cannot read message file '" + name + "': " + std::strerror(errno));
    struct stat st {};
    if (::fstat(in.fd, &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw RenderError("cannot read message file '" + name + "': it is a directory");
        // A file that says it is too large is refused without reading it; anything else,
        // a pipe or a device, is read up to the limit.
        if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > MaxMessageFileBytes)
            throw tooLarge(name);
    }
    return readAtMost(in.fd, name);
}

DecodedMessage readMessageFile(const std::string& path, MessageEncoding encoding) {
    return decodeMessage(readMessageBytes(path), encoding, messageFileName(path));
}
