#pragma once
// The rule by which the lines of a message as typed become one message text. Qt-free, so that
// msgrender joins the lines of a file exactly as the test program joins its memo's.
#include "platform/AnsiString.h"

#include <vector>

// Builds the message line by line: "#" between two lines and none after the last, and a single
// space standing in for the content of an empty line. No lines give the empty text. Holds only
// the message, so a file of many lines costs no more than its text.
class MessageLineJoiner {
public:
    void add(const AnsiString& line);
    const AnsiString& text() const { return text_; }

private:
    AnsiString text_;
    bool first_ = true;
};

// The lines joined by MessageLineJoiner's rule.
AnsiString JoinMessageLines(const std::vector<AnsiString>& lines);
