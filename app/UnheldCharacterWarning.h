#pragma once
// Before a run: the characters of the memo that Shift-JIS cannot hold, which the message shows
// as '?', named in the platform's warning box so that the user sees why.
#include <QStringList>

// When lines (the memo's lines as typed) hold characters that Shift-JIS cannot hold, shows a
// warning box that counts them and names the first few by code point, each with the line and
// column where it first stands, and returns once the box is closed. Shows nothing otherwise.
void WarnOfUnheldCharacters(const QStringList& lines);
