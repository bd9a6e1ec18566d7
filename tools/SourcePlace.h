#pragma once
// Where a byte of a message came from in its file. A message is made of a file's lines joined
// with '#' (or is one line of the file), so each of its bytes lies on a file line at a column:
// both 1-based, the column counted in characters of the message's encoding, the way a compiler
// names a place. A '#' that joins two lines lies just past the end of the first.
#include "platform/AnsiString.h"
#include "platform/TextEncoding.h"

#include <vector>

struct SourcePlace {
    int line = 1;
    int column = 1;
    friend bool operator==(const SourcePlace&, const SourcePlace&) = default;
};

class SourceMap {
public:
    // The next line of the file begins at the 1-based byte position of the message; lines are
    // added in order. standIn: the file's line was empty and the message holds one space for
    // it, which is no character of the file.
    void addLine(int messagePosition, int fileLine, bool standIn = false);

    // The places of positions, which must be ascending, in message. One walk over the message
    // serves them all. Positions before the first line lie on it.
    std::vector<SourcePlace> placesOf(const AnsiString& message, TTextEncoding encoding,
                                      const std::vector<int>& positions) const;

private:
    struct Line {
        int start;
        int fileLine;
        bool standIn;
    };
    std::vector<Line> lines_;
};
