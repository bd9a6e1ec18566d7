#pragma once
// How the memo's text becomes the message that the engine shows.
#include "platform/AnsiString.h"

#include <QString>
#include <QStringList>

// The memo's lines as typed (its paragraphs, not the rows that word wrap makes on screen). A
// last line that is empty is not counted, so a line break at the very end adds no line, and an
// empty memo has no lines at all.
QStringList MemoLines(const QString& plainText);

// The message of lines in Shift-JIS: "#" between two lines and none after the last, and a
// single space standing in for the content of an empty line. No lines give the empty text.
// Characters that Shift-JIS cannot hold become '?'.
AnsiString BuildMessageText(const QStringList& lines);
