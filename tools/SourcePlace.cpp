#include "tools/SourcePlace.h"

void SourceMap::addLine(int messagePosition, int fileLine, bool standIn) {
    lines_.push_back({messagePosition, fileLine, standIn});
}

std::vector<SourcePlace> SourceMap::placesOf(const AnsiString& message, TTextEncoding encoding,
                                             const std::vector<int>& positions) const {
    std::vector<SourcePlace> places;
    places.reserve(positions.size());
    std::size_t line = 0;
    // The walk: the character that begins at pos is in column column of lines_[line].
    int pos = lines_.empty() ? 1 : lines_.front().start;
    int column = 1;
    for (const int wanted : positions) {
        while (line + 1 < lines_.size() && lines_[line + 1].start <= wanted) {
            ++line;
            pos = lines_[line].start;
            column = 1;
        }
        if (lines_.empty()) {
            places.push_back({1, 1});
            continue;
        }
        const Line& l = lines_[line];
        if (wanted <= l.start) {
            places.push_back({l.fileLine, 1});
            continue;
        }
        if (l.standIn && pos == l.start) {
            // The space that stands for an empty line takes no column of the file.
            pos += 1;
        }
        while (pos < wanted) {
            pos += CharLengthAt(message, pos, encoding);
            ++column;
        }
        places.push_back({l.fileLine, column});
    }
    return places;
}
