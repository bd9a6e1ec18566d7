#pragma once
// Where Shift-JIS text meets Qt: for the platform itself and the program's widgets, never for
// the engine.
#include "platform/AnsiString.h"

#include <QString>

// Unicode text of Shift-JIS bytes. Bytes that do not decode (a lone lead byte, a byte pair
// that is no character) each become U+FFFD, so they stay visible.
QString AnsiToQString(const AnsiString& s);
QString AnsiToQString(const char* bytes, int length);
// Shift-JIS bytes of s; characters with no Shift-JIS form become '?'.
AnsiString QStringToAnsi(const QString& s);
