#include "BmpPixelSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// A row of the widest picture at 32 bits fits one piece, so a row is read at once.
constexpr std::size_t PieceBytes = 64 * 1024;

} // namespace

EFOpenError CannotOpenFile(const AnsiString& fileName) {
    return EFOpenError(Utf8ToAnsi("ﾌｧｲﾙ ") + fileName + Utf8ToAnsi(" は開けません"));
}

PixelSource::PixelSource(std::string_view bytes)
    : memory_(reinterpret_cast<const unsigned char*>(bytes.data())), left_(bytes.size()) {}

PixelSource::PixelSource(int fd, std::uint64_t offset, std::uint64_t length,
                         const AnsiString& fileName)
    : fd_(fd), fileOffset_(offset), left_(length), fileName_(&fileName) {}

void PixelSource::limit(std::uint64_t length) {
    left_ = std::min(left_, length);
}

const unsigned char* PixelSource::take(std::size_t n) {
    if (n > left_)
        return nullptr;
    const unsigned char* p = nullptr;
    if (fd_ < 0) {
        p = memory_;
        memory_ += n;
    } else {
        if (end_ - pos_ < n && !refill(n))
            return nullptr;
        p = buffer_.data() + pos_;
        pos_ += n;
    }
    left_ -= n;
    return p;
}

// Keeps the bytes not taken yet at the buffer's start and reads behind them until n are there,
// reading ahead no further than left_ reaches.
bool PixelSource::refill(std::size_t n) {
    if (pos_ > 0 && end_ > pos_)
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    buffer_.resize(std::max({buffer_.size(), n, PieceBytes}));
    while (end_ < n) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - end_, left_ - end_));
        const ssize_t got =
            ::pread(fd_, buffer_.data() + end_, want, static_cast<off_t>(fileOffset_));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw CannotOpenFile(*fileName_);
        if (got == 0)
            return false;
        end_ += static_cast<std::size_t>(got);
        fileOffset_ += static_cast<std::uint64_t>(got);
    }
    return true;
}
