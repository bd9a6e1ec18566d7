#pragma once
// Faces from font files that a program ships (TrueType, OpenType, any format FreeType reads),
// beside the installed ones.
#include "AnsiString.h"

#include <string>

// Makes the faces in the file at path (UTF-8) available to TFont, and returns the family name
// the file's first face declares (as Shift-JIS, the TFont's encoding). Fonts sorted for
// fallback see the new faces too. Loading the same file again is cheap and gives the same name.
//
// Failures throw, with English messages that name the file: EFOpenError for a path that does
// not exist, cannot be read, is a directory or is not a regular file (a FIFO or a device is
// never opened, so this never blocks); Exception for a readable file that holds no font.
AnsiString AddFontFile(const std::string& path);
