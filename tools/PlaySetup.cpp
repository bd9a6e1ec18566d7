/*
 * Turns parsed command-line options into what a message is played on: a 32-bit canvas, a text box
 * checked against it, and a player or checker given matching settings. The encoding from
 * playedEncoding and the options from playerOptions feed both startPlaying and checkPlayed, so a
 * change to either mapping reaches playing and checking alike. The canvas comes first, since
 * textBoxOf needs its size, and startPlaying then hands the canvas's pixels to the player.
 */
#include "tools/PlaySetup.h"

#include "platform/Colors.h"
#include "platform/SysUtils.h"
#include "player/RunSettingsOf.h"
#include "tools/MessageFile.h"
#include "tools/Renderer.h"

namespace {

// ColorToRGB first resolves system colours to real ones. The result holds its first component in
// the low byte, so $00112233 becomes {0x33, 0x22, 0x11}.
msgview::Color colorOf(TColor c) {
    const std::uint32_t rgb = ColorToRGB(c);
    return {static_cast<std::uint8_t>(rgb & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
            static_cast<std::uint8_t>((rgb >> 16) & 0xFF)};
}

} // namespace

PlayCanvas::PlayCanvas(const RenderOptions& options) {
    if (!options.picture.empty()) {
        // The platform takes file names as Shift-JIS text and opens them by their UTF-8 form;
        // the command line's names are taken as UTF-8, as the file system holds them.
        const AnsiString name = Utf8ToAnsi(options.picture);
        try {
            bitmap_.LoadFromFile(name);
        } catch (const Exception& e) {
            // Rethrown as RenderError with the name as the user typed it and the reason in UTF-8,
            // so that both halves of the line are in one encoding.
            throw RenderError("cannot load picture '" + options.picture +
                              "': " + AnsiToUtf8(e.Message));
        }
    }
    // An explicit size wins over the picture's own, which wins over ImageSize's default. A larger
    // size leaves white around the picture and a smaller one cuts it.
    ImageSize size;
    if (options.size)
        size = *options.size;
    else if (!options.picture.empty())
        size = {bitmap_.Width(), bitmap_.Height()};
    // What lies outside the picture is white, as a pictureless image is.
    bitmap_.SetSize(size.width, size.height);
    // startPlaying describes the raw pixels to the player as Rgb32, so a picture of another format
    // has to be converted before its bits are handed out.
    if (bitmap_.Image().format() != TPixelFormat::Rgb32)
        bitmap_.Image() = bitmap_.Image().convertToFormat(TPixelFormat::Rgb32);
}

TextBox textBoxOf(const RenderOptions& options, int width, int height) {
    const TextBox box = options.box.value_or(TextBox{0, 0, width, height});
    // Right and bottom are exclusive, so they may equal the image's size: in a 409x217 image a
    // right edge of 409 passes and 410 throws. The order of the edges is not tested here; setBox
    // does that when it reads them.
    if (box.left < 0 || box.top < 0 || box.right > width || box.bottom > height)
        throw UsageError("box " + std::to_string(box.left) + "," + std::to_string(box.top) + "," +
                         std::to_string(box.right) + "," + std::to_string(box.bottom) +
                         " does not lie inside the " + std::to_string(width) + "x" +
                         std::to_string(height) + " image");
    return box;
}

msgview::Encoding playedEncoding(const AnsiString& message, const RenderOptions& options) {
    return guessEncoding(message.view(), options.encoding) == MessageEncoding::Utf8
               ? msgview::Encoding::Utf8
               : msgview::Encoding::ShiftJis;
}

msgview::Options playerOptions(const RenderOptions& options, msgview::Encoding encoding) {
    msgview::Options o;
    // The cast relies on both enumerations numbering the effects alike; setEffect has already
    // limited the number to the known ones.
    o.effect = static_cast<msgview::Effect>(options.effect);
    o.encoding = encoding;
    // The test program's run: size 11 in black, in the default face.
    o.font.size = 11;
    o.font.color = {0, 0, 0};
    o.shadow = options.shadow;
    o.shadowColor = colorOf(options.shadowColor);
    o.lineBreakKeyWait = options.enterKeyWait;
    o.lastKeyWait = options.lastKeyWait;
    o.cursor = options.showCursor;
    o.lineBreak = options.lineBreak;
    o.ruby = options.ruby;
    o.outline = options.outline;
    o.outlineColor = colorOf(options.outlineColor);
    o.outlineWidth = options.outlineWidth;
    o.punctuationPause = options.punctuationPause;
    o.escapes = options.escapes;
    o.hangingPunctuation = options.hangingPunctuation;
    o.punctuationSpacing = options.punctuationSpacing;
    o.latinSpacing = options.latinSpacing;
    o.justify = options.justify;
    o.bookRuby = options.bookRuby;
    o.vertical = options.vertical;
    o.digitsAcross = options.digitsAcross;
    o.emphasis = options.emphasis;
    return o;
}

TRunSettings playedSettings(const RenderOptions& options, const TextBox& box,
                            msgview::Encoding encoding) {
    // The box's edges become a position and a size: 10,20,110,70 is passed on as 10,20,100,50.
    // startPlaying converts the same way, and the two must stay in step.
    return msgview::runSettingsOf(playerOptions(options, encoding),
                                  {box.left, box.top, box.right - box.left, box.bottom - box.top});
}

MessageCheck checkPlayed(const AnsiString& message, const RenderOptions& options,
                         const TextBox& box) {
    return checkMessage(message, playedSettings(options, box, playedEncoding(message, options)));
}

std::vector<CheckFinding> undrawnCharacters(const MessageCheck& check) {
    std::vector<CheckFinding> found;
    for (const CheckFinding& f : check.findings)
        if (isCharacterFinding(f))
            found.push_back(f);
    return found;
}

void startPlaying(msgview::Player& player, PlayCanvas& canvas, const TextBox& box,
                  const RenderOptions& options, const AnsiString& message) {
    TPixelImage& image = canvas.image();
    // The player gets a raw pointer into the canvas, so the canvas must outlive the playing and
    // keep its size and format meanwhile.
    player.setTarget({image.bits(), image.width(), image.height(), image.bytesPerLine(),
                      msgview::PixelFormat::Rgb32});
    player.setTextBox({box.left, box.top, box.right - box.left, box.bottom - box.top});
    player.setOptions(playerOptions(options, playedEncoding(message, options)));
    std::string error;
    if (player.start(message.view(), &error))
        return;
    throw RenderError("error in the message: " + error);
}
