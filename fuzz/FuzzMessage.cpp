// Lays out and plays arbitrary bytes as a message, with waits off, as Execute plays it: the run's
// start, every node's step and the run's end, on an image control of the input's size. The
// first bytes of the input choose the effect, the box, the options and the start font; the rest
// is the message.
#include "engine/DrawTarget.h"
#include "engine/MsgView3.h"
#include "engine/RunEnd.h"
#include "platform/SysUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6)
        return 0;
    const int effect = data[0] % 8; // 6 and 7 are outside the effects on purpose
    const int boxWidth = 1 + data[1] * 2;
    const int boxHeight = 1 + data[2];
    const std::uint8_t options = data[3];
    const int fontSize = static_cast<int>(data[4] % 48) - 4;
    const int margin = data[5] % 16;

    static TImage image;
    image.SetSize(boxWidth + 2 * margin, boxHeight + 2 * margin);
    image.Picture()->Clear();
    TCanvas* canvas = image.Canvas();
    canvas->Font->Size = fontSize;
    canvas->Font->Color = clBlack;

    TMessageOut engine;
    engine.FImage = &image;
    engine.FLeft = margin;
    engine.FTop = margin;
    engine.FRight = margin + boxWidth;
    engine.FBottom = margin + boxHeight;
    engine.FUseWait = false;
    engine.FEnterKeyWait = options & 1;
    engine.FLastKeyWait = options & 2;
    engine.FShowKeyWaitChar = options & 4;
    engine.FShadow = options & 8;
    try {
        const AnsiString text(reinterpret_cast<const char*>(data + 6), size - 6);
        TImageTarget target(image);
        TMsgNode* head = engine.BeginRun(target, text, effect);
        const TRunEnd end(engine, head);
        for (TMsgNode* node = head; node && node->Next; node = node->Next)
            engine.PlayStep(node, text);
    } catch (const EConvertError&) {
        // A colour tag that names no colour: the one error a message can raise.
    }
    if (engine.FBusy || engine.FBackground || engine.FColorPlane || engine.FMaskPlane)
        __builtin_trap();
    return 0;
}
