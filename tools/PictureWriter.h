#pragma once
// Numbered pictures of an image in one folder: PREFIX0001.png, PREFIX0002.png, ... The number
// has as many digits as the count needs and at least four, so that the names sort in the order
// of the pictures however many there are: when the count outgrows its digits, the pictures
// already written are renamed to the longer number. Each picture is written as writePng does:
// whole or not at all, a symbolic link of its name replaced, never followed.
#include "platform/PixelImage.h"

#include <string>
#include <vector>

class PictureWriter {
public:
    // folder must exist; prefix is a part of a file name. image must outlive the writer.
    PictureWriter(const TPixelImage& image, const std::string& folder, const std::string& prefix);

    // Writes what the image holds now as the next picture. Returns false, keeping the reason,
    // when it or a renaming cannot be done: "cannot write picture 'PATH': REASON".
    bool write();

    const std::string& error() const { return error_; }
    // The files written, in order, under their present names.
    const std::vector<std::string>& written() const { return written_; }

private:
    std::string pathOf(int number) const;
    bool widen(int digits);

    const TPixelImage& image_;
    std::string folder_; // "" or ending in '/'
    std::string prefix_;
    int digits_ = 4;
    std::vector<std::string> written_;
    std::string error_;
};
