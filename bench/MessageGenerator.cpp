/*
 * Builds a tagged message from repeated random draws and, beside it, the untagged paragraphs and
 * font ranges that QTextLayout needs for the same text. Each turn of generateMessage's loop draws
 * a number below 100 that picks a sentence, style tag, size tag, line break or key tag. FontState
 * follows the size and style tags, so that sentences added later get the matching format. For a
 * given seed the result depends on the order of the draws: adding or removing one can change all
 * that follows.
 */
#include "bench/MessageGenerator.h"

#include "platform/Font.h"
#include "platform/QtFont.h"
#include "platform/QtText.h"
#include "platform/SysUtils.h"

#include <QTextCharFormat>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A small linear congruential generator: std::minstd_rand would do too, but its distributions
// are not specified to give the same numbers on every standard library.
class Lcg {
public:
    explicit Lcg(unsigned seed) : state_(seed * 2654435761u + 1u) {}
    unsigned next(unsigned bound) {
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of a generator modulo a power of two repeat after short periods, so the
        // lowest eight are dropped. bound must not be zero.
        return (state_ >> 8) % bound;
    }

private:
    std::uint32_t state_;
};

constexpr std::array japanese = {
    "このプログラムは、",
    "メッセージ表示用のクラスを抜粋して再利用できるようにしたものです。",
    "ゲームに適するように作成されたものですが、",
    "単に一文字ずつ文字表示をするだけでなく、",
    "文字の拡大や縮小、太字や斜体など自在な文字効果をおこなうことができます。",
    "詳しい説明は、ドキュメントを参照してください。",
    "あなたの作成するゲームの手助けとなれることを…",
    "吾輩は猫である。名前はまだ無い。",
    "春はあけぼの。やうやう白くなりゆく山ぎは、少しあかりて、",
    "勇者は剣を手に取り、静かに城の門をくぐった。",
    "「ようこそ、旅の方。」",
    "全角ＡＢＣ１２３と半角ｶﾀｶﾅも混ぜておく。",
};

constexpr std::array ascii = {
    "The quick brown fox jumps over the lazy dog. ",
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit. ",
    "HP 100/100 MP 42/50 ",
    "Press the button to continue. ",
    "Level 7 reached! ",
    "0123456789 ",
    "A > B, and that is all. ",
};

constexpr std::array styleTags = {"<B>",       "<I>",          "<N>",    "<clBlue>", "<clRed>",
                                  "<clBlack>", "<0x00008000>", "<FAST>", "<NORMAL>", "<SLOW>"};

// What the size and style tags have made of the start font, as a format for QTextLayout.
struct FontState {
    int sizeUp = 0;
    TFontStyles style;

    QTextCharFormat format() const {
        TFont font;
        // The 11 has to match the start size in qtLayoutPass; with sizeUp at 4 the font size is
        // 15.
        font.Size = 11 + sizeUp;
        font.Style = style;
        QTextCharFormat f;
        f.setFont(ToQFont(font), QTextCharFormat::FontPropertiesAll);
        return f;
    }
    friend bool operator==(const FontState&, const FontState&) = default;
};

struct Piece {
    AnsiString bytes;
    QString unicode;
    std::size_t characters;
};

std::vector<Piece> convert(const char* const* first, std::size_t count) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < count; ++i) {
        Piece p;
        p.bytes = Utf8ToAnsi(first[i]);
        // Converted back from the encoded bytes, not from the UTF-8 source, so both layouts get
        // what the encoding kept.
        p.unicode = AnsiToQString(p.bytes);
        p.characters = static_cast<std::size_t>(p.unicode.size());
        pieces.push_back(std::move(p));
    }
    return pieces;
}

} // namespace

GeneratedMessage generateMessage(const GeneratorOptions& options) {
    static const std::vector<Piece> japanesePieces = convert(japanese.data(), japanese.size());
    static const std::vector<Piece> asciiPieces = convert(ascii.data(), ascii.size());

    GeneratedMessage m;
    std::string text;
    text.reserve(options.minBytes + 256);
    QString paragraph;
    QList<QTextLayout::FormatRange> formats;
    FontState font;
    FontState formatFont; // the font of the last range in formats
    auto addFormatted = [&](const QString& s) {
        // A range opens only when text arrives in a changed font, so tags that cancel out before
        // any text add none. A new paragraph opens one at 0 even in the same font, as positions
        // count from the paragraph's start.
        if (formats.isEmpty() || !(formatFont == font)) {
            formats.append({static_cast<int>(paragraph.size()), 0, font.format()});
            formatFont = font;
        }
        formats.last().length += static_cast<int>(s.size());
        paragraph += s;
    };
    auto endParagraph = [&] {
        m.paragraphs.push_back(paragraph);
        m.formats.push_back(formats);
        paragraph.clear();
        formats.clear();
    };
    Lcg random(options.seed);
    int sizeBalance = 0;
    int sentencesInLine = 0;

    auto fits = [&](std::size_t characters) {
        return options.maxCharacters == 0 || m.characters + characters <= options.maxCharacters;
    };

    for (;;) {
        if (options.maxCharacters == 0 && text.size() >= options.minBytes)
            break;
        const unsigned pick = random.next(100);
        if (pick < 60) {
            const Piece& p = pick < 40 ? japanesePieces[random.next(japanesePieces.size())]
                                       : asciiPieces[random.next(asciiPieces.size())];
            // The first piece that would pass the limit ends the message, even if a shorter one
            // would fit: at 2,490 of 2,500 characters, a piece of 20 stops it.
            if (!fits(p.characters))
                break;
            text += p.bytes.str();
            addFormatted(p.unicode);
            m.characters += p.characters;
            ++sentencesInLine;
        } else if (pick < 75) {
            const std::string tag = styleTags[random.next(styleTags.size())];
            text += tag;
            // Each style tag replaces the whole set: bold followed by italic leaves italic alone.
            // Colour and speed tags leave font as it is.
            if (tag == "<B>")
                font.style = TFontStyles(fsBold);
            else if (tag == "<I>")
                font.style = TFontStyles(fsItalic);
            else if (tag == "<N>")
                font.style = TFontStyles();
        } else if (pick < 85) {
            // Grow at most 6 points above the start and shrink back; never below it.
            if (sizeBalance < 6 && random.next(2) == 0) {
                text += "<+2>";
                sizeBalance += 2;
            } else if (sizeBalance > 0) {
                text += "<-2>";
                sizeBalance -= 2;
            }
            font.sizeUp = sizeBalance;
        } else if (pick < 95) {
            // A break needs a sentence since the previous one, so only the last paragraph can be
            // empty.
            if (sentencesInLine > 0) {
                text += '#';
                endParagraph();
                sentencesInLine = 0;
            }
        } else if (options.keyTags) {
            text += random.next(4) == 0 ? "<KEY>" : "<W1>";
        }
    }
    // Closes the size steps still open: a balance of 4 writes two tags.
    while (sizeBalance > 0) {
        text += "<-2>";
        sizeBalance -= 2;
    }
    // What follows the last break is a paragraph too, so there is one more paragraph than there
    // are breaks.
    endParagraph();
    m.text = AnsiString(std::move(text));
    return m;
}
