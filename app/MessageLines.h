#pragma once
// The rule by which the lines of a message as typed become one message text. Qt-free, so that
// msgrender joins the lines of a file exactly as the test program joins its memo's.
#include "platform/AnsiString.h"

#include <vector>

// "#" between two lines and none after the last, and a single space standing in for the
// content of an empty line. No lines give the empty text.
AnsiString JoinMessageLines(const std::vector<AnsiString>& lines);
