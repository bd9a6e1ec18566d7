#pragma once
// Reading Windows bitmap files (BMP) into RGB32 images.
//
// Internal to the platform layer; TBitmap::LoadFromFile is its only user.
#include "AnsiString.h"

#include "PixelImage.h"
#include <string_view>

// Files larger than this are refused before they are read.
constexpr long long MaxBitmapFileBytes = 256LL * 1024 * 1024;

// The picture in the bytes of a BMP file, as Format_RGB32. Throws EInvalidGraphic, with a
// message naming fileName and saying what is wrong, for anything that is not a complete
// bitmap of a supported kind; the headers are checked against the file's size and the
// picture's dimensions against MaxPictureSide and MaxPictureArea before pixels are allocated.
TPixelImage DecodeBmp(std::string_view file, const AnsiString& fileName);

// Reads and decodes the file fileName (Shift-JIS; the file system's names are UTF-8). The
// headers are read and checked first, and then only the bytes that the pixels need, a piece
// at a time: a refused file costs a read of its headers, and a picture no more memory than its
// pixels. Throws EFOpenError when it cannot be opened as a regular file or a read fails,
// EInvalidGraphic when it is too large or is no bitmap.
TPixelImage ReadBmpFile(const AnsiString& fileName);
