/*
 * Writes successive states of one image as numbered PNG files, zero-padded to a shared width. When
 * a number outgrows that width, the pictures already written are renamed first. A failure returns
 * false and leaves its reason in error_.
 */
#include "tools/PictureWriter.h"

#include "tools/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int digitsOf(int number) {
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

} // namespace

PictureWriter::PictureWriter(const TPixelImage& image, const std::string& folder,
                             const std::string& prefix)
    : image_(image), folder_(folder.empty() || folder.back() == '/' ? folder : folder + "/"),
      prefix_(prefix) {}

std::string PictureWriter::pathOf(int number) const {
    std::string digits = std::to_string(number);
    // Without this test the unsigned subtraction would wrap for a number longer than digits_.
    if (static_cast<int>(digits.size()) < digits_)
        digits.insert(0, static_cast<std::size_t>(digits_) - digits.size(), '0');
    return folder_ + prefix_ + digits + ".png";
}

bool PictureWriter::widen(int digits) {
    // Set before the loop, since pathOf pads to it: at two digits, picture 7 becomes 07.
    digits_ = digits;
    for (std::size_t i = 0; i < written_.size(); ++i) {
        const std::string to = pathOf(static_cast<int>(i) + 1);
        // rename() replaces a file of the new name, as writing a picture over an old one does.
        if (std::rename(written_[i].c_str(), to.c_str()) != 0) {
            error_ = "cannot rename picture '" + written_[i] + "' to '" + to +
                     "': " + std::strerror(errno);
            return false;
        }
        // Updated one by one, so written_ matches the disk even if a later rename fails.
        written_[i] = to;
    }
    return true;
}

bool PictureWriter::write() {
    const int number = static_cast<int>(written_.size()) + 1;
    if (digitsOf(number) > digits_ && !widen(digitsOf(number)))
        return false;
    std::string path = pathOf(number);
    const std::string reason = writePng(image_, path);
    if (!reason.empty()) {
        error_ = "cannot write picture '" + path + "': " + reason;
        return false;
    }
    // Recorded only on success, so a failed number is tried again by the next call.
    written_.push_back(std::move(path));
    return true;
}
