#include "Font.h"

#include "FontResolver.h"

#include <atomic>

std::uint64_t TFontName::NewStamp() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Spelled out in bytes rather than converted at start-up, so that fonts made during static
// initialisation elsewhere already see the name.
const AnsiString DefaultFontName("\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E");

int TFont::Height() const {
    return -MulDiv(Size, ScreenDpi(), 72);
}

void TFont::SetHeight(int height) {
    Size = -MulDiv(height, 72, ScreenDpi());
}
