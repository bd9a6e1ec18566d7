#pragma once
// Faces from font files that a program ships (TrueType, OpenType), beside the installed ones.
#include "AnsiString.h"

#include <string>

// Makes the face in the file at path (UTF-8) available to TFont by the returned name, the
// family the file declares. Throws EFOpenError when the file cannot be read and
// EInvalidGraphic-like Exception when it holds no face. Loading the same file again is cheap.
AnsiString AddFontFile(const std::string& path);
