#include "player/Backlog.h"

#include "platform/TextEncoding.h"

#include <new>

namespace msgview {

namespace {

std::uint64_t zigzag(long long v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

long long unzigzag(std::uint64_t v) {
    return static_cast<long long>(v >> 1) ^ -static_cast<long long>(v & 1);
}

} // namespace

void Backlog::begin(TTextEncoding encoding, bool linesAreEntries) {
    clear();
    encoding_ = encoding;
    linesAreEntries_ = linesAreEntries;
    entries_.emplace_back();
}

void Backlog::clear() {
    std::vector<std::uint8_t>().swap(ops_);
    std::vector<std::string>().swap(entries_);
    writtenEnd_ = 0;
    open_ = false;
    openClean_ = false;
    openStart_ = openLength_ = 0;
    read_ = 0;
    readEnd_ = 0;
    madeOfNext_ = 0;
}

void Backlog::separated(std::int32_t kind) {
    switch (kind) {
    case NODE_NEWLINE:
        flushPiece();
        put(linesAreEntries_ ? NewEntry : LineBreak);
        break;
    case NODE_SCROLL:
    case NODE_CLEAR:
        flushPiece();
        put(NewEntry);
        break;
    default:
        break;
    }
}

void Backlog::flushPiece() {
    if (!open_)
        return;
    // Both or neither: a piece half written would misread every op after it.
    const std::size_t written = ops_.size();
    try {
        put(zigzag(openStart_ - writtenEnd_) << 2 | Text);
        put(static_cast<std::uint64_t>(openLength_));
    } catch (const std::bad_alloc&) {
        ops_.resize(written);
        throw;
    }
    writtenEnd_ = openStart_ + openLength_;
    open_ = false;
}

void Backlog::put(std::uint64_t value) {
    while (value >= 0x80) {
        ops_.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    ops_.push_back(static_cast<std::uint8_t>(value));
}

std::uint64_t Backlog::get() {
    std::uint64_t value = 0;
    for (int shift = 0; read_ < ops_.size(); shift += 7) {
        const std::uint8_t byte = ops_[read_++];
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    return value;
}

void Backlog::append(const AnsiString& text, long long start, long long length) {
    if (length <= 0 || entries_.empty())
        return;
    entries_.back() +=
        TextToUtf8(text.SubView(static_cast<int>(start + 1), static_cast<int>(length)), encoding_);
}

const std::vector<std::string>& Backlog::entries(const AnsiString& text) {
    // Strings that run out of memory are made at the next call; those made so far are there.
    try {
        makeStrings(text);
    } catch (const std::bad_alloc&) {
    }
    return entries_;
}

void Backlog::makeStrings(const AnsiString& text) {
    while (read_ < ops_.size()) {
        // Read again should its string run out of memory, as nothing of it was kept.
        const std::size_t opStart = read_;
        const std::uint64_t op = get();
        try {
            switch (op & 3) {
            case Text: {
                const long long start = readEnd_ + unzigzag(op >> 2);
                const auto length = static_cast<long long>(get());
                append(text, start + madeOfNext_, length - madeOfNext_);
                madeOfNext_ = 0;
                readEnd_ = start + length;
                break;
            }
            case LineBreak:
                entries_.back() += '\n';
                break;
            default:
                // The entry before is complete: it keeps no room to grow, which a long message
                // would pay for in every entry.
                entries_.back().shrink_to_fit();
                entries_.emplace_back();
                break;
            }
        } catch (const std::bad_alloc&) {
            read_ = opStart;
            throw;
        }
    }
    // All of it is in the strings now: what comes next is written from the start again.
    ops_.clear();
    read_ = 0;
    if (open_ && openLength_ > madeOfNext_) {
        append(text, openStart_ + madeOfNext_, openLength_ - madeOfNext_);
        madeOfNext_ = openLength_;
    }
}

} // namespace msgview
