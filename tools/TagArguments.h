#pragma once
// The checker's warnings about tag arguments, which playing never refuses: a size or wait tag
// reads the two bytes after its letter and hides the rest (<W150> waits 1.5 s), two bytes that
// are no number read as 0 (<W9x>, <+x>), and a mark with no name (<@>) reaches the host as one
// it cannot tell from any other.
#include "platform/AnsiString.h"
#include "platform/TextEncoding.h"

#include <string>
#include <vector>

struct TagArgumentWarning {
    int position; // 1-based byte position of the tag's '<'
    std::string what;
};

// The warnings for text's tags, read as the layout reads them, in the order of their places.
std::vector<TagArgumentWarning> tagArgumentWarnings(const AnsiString& text, TTextEncoding encoding);
