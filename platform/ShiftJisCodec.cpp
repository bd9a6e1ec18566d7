#include "ShiftJisCodec.h"

#include "AnsiString.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <stdexcept>

namespace {

// One iconv descriptor, opened on first use and closed when its thread ends.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; on return in and out point past what was done. Returns
    // 0 on success or the errno value iconv stopped with.
    int run(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        const std::size_t r = iconv(cd_, &src, &inLeft, &out, &outLeft);
        in = src;
        return r == static_cast<std::size_t>(-1) ? errno : 0;
    }

private:
    iconv_t cd_;
};

const char* utf16Name() {
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

Converter& decoderToUtf16() {
    thread_local Converter c(utf16Name(), "CP932");
    return c;
}

Converter& decoderToUtf8() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

Converter& encoder() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

bool isTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// How many bytes at p (of left) make the character that failed to decode: the pair when it
// is a well-formed lead and trail, otherwise the one byte.
std::size_t badCharLength(const char* p, std::size_t left) {
    const auto lead = static_cast<unsigned char>(p[0]);
    if (left >= 2 && IsLeadByte(lead) && isTrailByte(static_cast<unsigned char>(p[1])))
        return 2;
    return 1;
}

// How many bytes at p (of left) to replace by one '?': a whole sequence that iconv could not
// map, or a malformed start together with the continuation bytes that belong to it.
std::size_t badUtf8Length(const char* p, std::size_t left) {
    const auto b = static_cast<unsigned char>(p[0]);
    std::size_t want = 1;
    if (b >= 0xF0 && b <= 0xF4)
        want = 4;
    else if (b >= 0xE0 && b <= 0xEF)
        want = 3;
    else if (b >= 0xC2 && b <= 0xDF)
        want = 2;
    std::size_t n = 1;
    while (n < want && n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

} // namespace

std::size_t DecodeShiftJis(std::string_view bytes, char16_t* out) {
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char16_t* const begin = out;
    // Plain ASCII needs no converter, and most measured runs are short ASCII or kana runs.
    while (inLeft > 0 && static_cast<unsigned char>(*in) < 0x80) {
        *out++ = static_cast<char16_t>(*in++);
        --inLeft;
    }
    char* dst = reinterpret_cast<char*>(out);
    std::size_t dstLeft = inLeft * sizeof(char16_t);
    Converter& c = decoderToUtf16();
    while (inLeft > 0) {
        if (c.run(in, inLeft, dst, dstLeft) == 0 || dstLeft < sizeof(char16_t))
            break;
        // EILSEQ or EINVAL: replace the bad character and go on after it.
        const std::size_t skip = badCharLength(in, inLeft);
        const char16_t replacement = 0xFFFD;
        std::memcpy(dst, &replacement, sizeof replacement);
        dst += sizeof replacement;
        dstLeft -= sizeof replacement;
        in += skip;
        inLeft -= skip;
    }
    return static_cast<std::size_t>(reinterpret_cast<char16_t*>(dst) - begin);
}

namespace {

std::string convertToUtf8(std::string_view bytes);

// Texts of one or two bytes, which a message played a character at a time converts over and
// over, converted once per thread: by the first byte (a page of 256 made on first use, the
// last page for single bytes) and the second.
struct ShortTexts {
    struct Entry {
        std::int8_t length = -1; // -1 until converted
        char bytes[7];           // at most two replacements of three bytes
    };
    std::array<std::unique_ptr<std::array<Entry, 256>>, 257> pages;

    std::string get(std::string_view in) {
        const auto b0 = static_cast<unsigned char>(in[0]);
        const std::size_t page = in.size() == 1 ? 256 : b0;
        const auto second = static_cast<unsigned char>(in.size() == 1 ? b0 : in[1]);
        if (!pages[page])
            pages[page] = std::make_unique<std::array<Entry, 256>>();
        Entry& e = (*pages[page])[second];
        if (e.length < 0) {
            const std::string out = convertToUtf8(in);
            if (out.size() > sizeof e.bytes)
                return out;
            std::memcpy(e.bytes, out.data(), out.size());
            e.length = static_cast<std::int8_t>(out.size());
        }
        return std::string(e.bytes, static_cast<std::size_t>(e.length));
    }
};

} // namespace

std::string ShiftJisToUtf8(std::string_view bytes) {
    if (!bytes.empty() && bytes.size() <= 2) {
        thread_local ShortTexts shortTexts;
        return shortTexts.get(bytes);
    }
    return convertToUtf8(bytes);
}

namespace {

std::string convertToUtf8(std::string_view bytes) {
    // Each byte becomes at most three UTF-8 bytes (a basic-plane character or U+FFFD).
    std::string result(bytes.size() * 3, '\0');
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char* dst = result.data();
    std::size_t dstLeft = result.size();
    Converter& c = decoderToUtf8();
    while (inLeft > 0) {
        if (c.run(in, inLeft, dst, dstLeft) == 0 || dstLeft < 3)
            break;
        const std::size_t skip = badCharLength(in, inLeft);
        static constexpr char replacement[] = "\xEF\xBF\xBD";
        std::memcpy(dst, replacement, 3);
        dst += 3;
        dstLeft -= 3;
        in += skip;
        inLeft -= skip;
    }
    result.resize(static_cast<std::size_t>(dst - result.data()));
    return result;
}

} // namespace

std::string Utf8ToShiftJis(std::string_view utf8) {
    // No character grows when it goes from UTF-8 to Shift-JIS, and '?' replaces at least one
    // byte, so the input's size is always enough.
    std::string result(utf8.size(), '\0');
    const char* in = utf8.data();
    std::size_t inLeft = utf8.size();
    char* dst = result.data();
    std::size_t dstLeft = result.size();
    Converter& c = encoder();
    while (inLeft > 0) {
        if (c.run(in, inLeft, dst, dstLeft) == 0)
            break;
        if (dstLeft == 0)
            break; // cannot happen: see above
        const std::size_t skip = badUtf8Length(in, inLeft);
        *dst++ = '?';
        --dstLeft;
        in += skip;
        inLeft -= skip;
    }
    result.resize(static_cast<std::size_t>(dst - result.data()));
    return result;
}
