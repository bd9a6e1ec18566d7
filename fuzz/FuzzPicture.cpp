// Reading arbitrary bytes as a bitmap file: a picture or a clear error, nothing else.
#include "platform/Bitmap.h"
#include "platform/BmpReader.h"
#include "platform/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const TPixelImage picture =
            DecodeBmp(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.bmp");
        if (picture.width() > MaxPictureSide || picture.height() > MaxPictureSide ||
            static_cast<long long>(picture.width()) * picture.height() > MaxPictureArea)
            __builtin_trap();
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
