/*
 * Appends each line to one growing text: "a", "" and "b" become "a# #b".
 */
#include "MessageLines.h"

void MessageLineJoiner::add(const AnsiString& line) {
    if (!first_)
        text_ += "#";
    first_ = false;
    if (line.IsEmpty())
        text_ += " ";
    else
        text_ += line;
}

AnsiString JoinMessageLines(const std::vector<AnsiString>& lines) {
    MessageLineJoiner joiner;
    for (const AnsiString& line : lines)
        joiner.add(line);
    // Returned by value, because joiner's text ends with this call.
    return joiner.text();
}
