#include "tools/MessageChecker.h"

#include "app/ShiftJisCheck.h"
#include "engine/DrawTarget.h"
#include "engine/MsgView3.h"
#include "engine/OutlineTag.h"
#include "platform/Bitmap.h"
#include "platform/FontCoverage.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace {

using Kind = CheckFinding::Kind;

// The longest piece of the message a finding quotes, in bytes; longer ones end in "…".
constexpr int MaxQuotedBytes = 60;

// The bytes of text from pos as UTF-8 for a report: at most MaxQuotedBytes of them, ending on a
// character boundary.
std::string quote(const AnsiString& text, int pos, int length, TTextEncoding encoding) {
    int taken = 0;
    while (taken < length) {
        const int next = CharLengthAt(text, pos + taken, encoding);
        if (taken + next > MaxQuotedBytes)
            break;
        taken += next;
    }
    const AnsiString piece = text.SubString(pos, taken);
    std::string shown = encoding == teUtf8 ? ValidUtf8(piece.view()) : AnsiToUtf8(piece);
    if (taken < length)
        shown += "…";
    return shown;
}

// Whether a character shows as itself between quotes: a letter, number, punctuation or symbol.
// Separators, controls and marks would break the line, vanish or merge with the quote.
bool showsByItself(char32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK:
        return false;
    default:
        return true;
    }
}

// "'é' (U+00E9)", or "(U+2028)" for a character that does not show by itself.
std::string describe(char32_t c) {
    // Built by appending: GCC 12 at -O3 warns wrongly about a chain of '+' here.
    std::string text;
    if (showsByItself(c)) {
        // Only characters that show by themselves get here, and none of them is a surrogate.
        char utf8[U8_MAX_LENGTH];
        std::size_t length = 0;
        U8_APPEND_UNSAFE(utf8, length, static_cast<UChar32>(c));
        text += '\'';
        text.append(utf8, length);
        text += "' ";
    }
    text += '(';
    text += CodePointName(c);
    text += ')';
    return text;
}

// The character that the bytes of one character of the message decode to: U+FFFD for bytes
// that are no character.
char32_t codePointOf(std::string_view character, TTextEncoding encoding) {
    if (character.empty())
        return 0xFFFD;
    if (encoding == teUtf8)
        return DecodeUtf8At(character, 0).codePoint;
    return DecodeUtf8At(AnsiToUtf8(AnsiString(character)), 0).codePoint;
}

std::string hexBytes(std::string_view bytes) {
    std::string out;
    for (const char b : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(b));
        if (!out.empty())
            out += ' ';
        out += hex;
    }
    return out;
}

std::string noCharacter(std::string_view character, TTextEncoding encoding) {
    const auto first = static_cast<unsigned char>(character.front());
    if (character.size() == 1 && (first < 0x20 || first == 0x7F))
        return "control character " + CodePointName(first) + " is drawn as U+FFFD";
    return std::string(character.size() == 1 ? "byte " : "bytes ") + hexBytes(character) +
           (character.size() == 1 ? " is" : " are") + " no " +
           (encoding == teUtf8 ? "UTF-8" : "Shift-JIS") + " character; drawn as U+FFFD";
}

// An outline tag's width, when it is one that is held to the range.
void checkOutlineWidth(const AnsiString& inside, int position, const std::string& tag,
                       std::vector<CheckFinding>& findings) {
    TOutlineTag outline;
    if (!ReadOutlineTag(inside, outline) || !outline.hasWidth)
        return;
    const std::int32_t held = HeldOutlineWidth(outline.width);
    if (held == outline.width)
        return;
    std::string what = "outline tag " + tag;
    what += " asks for a width of ";
    what += std::to_string(outline.width);
    what += held == 0 ? ": widths are 0 to 4, and it draws no outline"
                      : ": widths are 0 to 4, and it is drawn 4 pixels wide";
    findings.push_back({Kind::OutlineWidth, position, what});
}

// Walks the message's tags the way the layout meets them: a character whose last byte is '<'
// opens a tag, which ends at the '>' that FindTagEnd finds. Reports the tags that do not do what
// they seem to, and returns the message with each colour tag that names no colour made a tag
// that matches nothing, so that the layout can be checked too: a colour changes no width.
std::string scanTags(TMessageOut& engine, const AnsiString& text, TTextEncoding encoding,
                     std::vector<CheckFinding>& findings) {
    std::string playable = text.str();
    // Once no closer follows one position, none follows any later one: each search then costs
    // nothing, so a text full of unclosed '<' stays linear.
    bool noCloser = false;
    for (int pos = 1; pos <= text.Length();) {
        const int last = pos + CharLengthAt(text, pos, encoding) - 1;
        if (text[last] != '<') {
            pos = last + 1;
            continue;
        }
        const int close = noCloser ? last + 1 : engine.FindTagEnd(text, ">", last + 1);
        if (close == last + 1) {
            noCloser = true;
            findings.push_back({Kind::UnclosedTag, last,
                                "'<' opens a tag that is never closed; it and the byte after "
                                "it vanish"});
            pos = close + 1;
            continue;
        }
        const AnsiString inside = text.SubString(last + 1, close - last - 1);
        const auto tag = [&] { return quote(text, last, close - last + 1, encoding); };
        TMsgNode node{};
        try {
            engine.ParseTag(inside, &node);
            if (node.Kind == NODE_NONE)
                findings.push_back({Kind::UnknownTag, last, "unknown tag " + tag() + " vanishes"});
            if (node.Kind == NODE_OUTLINE)
                checkOutlineWidth(inside, last, tag(), findings);
        } catch (const EConvertError&) {
            findings.push_back(
                {Kind::NoColour, last,
                 "colour tag " + tag() + " names no colour: the message is not played", inside});
            // The inside's first byte, "c" or "0", at 0-based index last.
            playable[static_cast<std::size_t>(last)] = '?';
        }
        pos = close + 1;
    }
    return playable;
}

// What the layout measures on: a canvas in the test program's starting font. No pixel of it is
// looked at.
class MeasureTarget final : public TDrawTarget {
public:
    explicit MeasureTarget(TTextEncoding encoding) {
        bitmap_.SetSize(1, 1);
        TCanvas* canvas = bitmap_.Canvas();
        canvas->Encoding = encoding;
        canvas->Font->Size = 11;
        canvas->Font->Color = clBlack;
    }
    TCanvas* Canvas() override { return bitmap_.Canvas(); }
    int Width() override { return bitmap_.Width(); }
    int Height() override { return bitmap_.Height(); }

protected:
    void show(const TRect&) override {}

private:
    TBitmap bitmap_;
};

// The effect whose display list is walked. The scroll effects count a page where the others
// wait for a key: where the box has filled.
std::int32_t layoutEffect(std::int32_t effect) {
    return effect == EFF_NONE ? EFF_NONE : EFF_KEYWAIT;
}

// Walks the display list with the font following its tags, as playback would draw it.
class ListWalk {
public:
    ListWalk(TMessageOut& engine, TCanvas& canvas, const AnsiString& text,
             const CheckSettings& settings, MessageCheck& result)
        : engine_(engine), canvas_(canvas), text_(text), settings_(settings), result_(result) {}

    void walk(TMsgNode* head) {
        // The last node is never played.
        for (TMsgNode* node = head; node && node->Next; node = node->Next) {
            visit(*node);
            engine_.FollowStep(node, text_);
        }
        endLine();
        if (settings_.effect == EFF_NONE)
            findCut();
    }

private:
    void visit(const TMsgNode& node) {
        switch (node.Kind) {
        case NODE_LINE:
            endLine();
            line_ = Line{node.Value, 0, 0};
            break;
        case NODE_CLEAR:
            ++result_.pages;
            break;
        case NODE_TEXT:
            if (line_.first == 0)
                line_.first = std::max(node.Start, 1);
            line_.right = std::max<long long>(
                line_.right, static_cast<long long>(node.X) +
                                 canvas_.TextWidth(text_.SubString(node.Start, node.Length)));
            checkCharacters(node.Start, node.Length);
            textEnd_ = node.Start + node.Length;
            break;
        default:
            break;
        }
    }

    void checkCharacters(int start, int length) {
        const int end = std::min(start + length, text_.Length() + 1);
        for (int pos = start; pos < end;) {
            const int size = std::min(CharLengthAt(text_, pos, settings_.encoding), end - pos);
            const std::string_view character = text_.view().substr(
                static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(size));
            switch (CharacterShow(*canvas_.Font, character, settings_.encoding)) {
            case csNoCharacter:
                result_.findings.push_back(
                    {Kind::NoCharacter, pos, noCharacter(character, settings_.encoding)});
                break;
            case csNoGlyph:
                result_.findings.push_back(
                    {Kind::NoGlyph, pos,
                     "no font has a glyph for " +
                         describe(codePointOf(character, settings_.encoding))});
                break;
            case csShown:
                break;
            }
            pos += size;
        }
    }

    void endLine() {
        // Every line laid out has a run, an empty one at least; the line that EFF_NONE cuts
        // keeps its line node but loses its runs.
        if (line_.first == 0)
            return;
        const int at = line_.first;
        if (line_.height > settings_.boxHeight)
            result_.findings.push_back({Kind::LineTooHigh, at,
                                        "a line " + std::to_string(line_.height) +
                                            " pixels high does not fit the box, which is " +
                                            std::to_string(settings_.boxHeight) + " high"});
        if (line_.right > settings_.boxWidth)
            result_.findings.push_back({Kind::LineTooWide, at,
                                        "a line " + std::to_string(line_.right) +
                                            " pixels wide does not fit the box, which is " +
                                            std::to_string(settings_.boxWidth) + " wide"});
        line_ = Line{};
    }

    // EFF_NONE ends the list at the first line that does not fit. What it drew ends where its
    // last run ends; a '#' there closed that line. Anything after that is dropped.
    void findCut() {
        int cut = std::max(textEnd_, 1);
        if (text_[cut] == '#')
            ++cut;
        if (cut <= text_.Length())
            result_.findings.push_back({Kind::Cut, cut,
                                        "EFF_NONE drops the text from here on: it does not fit "
                                        "the " +
                                            std::to_string(settings_.boxWidth) + "x" +
                                            std::to_string(settings_.boxHeight) + " box"});
    }

    struct Line {
        int height = 0;
        int first = 0; // where its first run begins; 0 until one is met
        long long right = 0;
    };

    TMessageOut& engine_;
    TCanvas& canvas_;
    const AnsiString& text_;
    const CheckSettings& settings_;
    MessageCheck& result_;
    Line line_;
    int textEnd_ = 1; // the position behind the last run met
};

} // namespace

bool isCharacterFinding(const CheckFinding& finding) {
    return finding.kind == Kind::NoCharacter || finding.kind == Kind::NoGlyph;
}

MessageCheck checkMessage(const AnsiString& message, const CheckSettings& settings) {
    MessageCheck result;
    TMessageOut engine;
    // The line heights that playing the list writes stay this engine's own.
    engine.UseOwnLineHeights();
    engine.FEncoding = settings.encoding;
    // As the player reads them: "<@name>" is a mark, not an unknown tag.
    engine.FMarks = true;
    engine.FRuby = settings.ruby;
    engine.FOutline = settings.outline;
    engine.FLineBreak = settings.lineBreak;
    engine.FRight = settings.boxWidth;
    engine.FBottom = settings.boxHeight;
    const AnsiString text(scanTags(engine, message, settings.encoding, result.findings));

    MeasureTarget target(settings.encoding);
    TMsgNode* head = engine.BeginRun(target, text, layoutEffect(settings.effect));
    struct RunEnd {
        TMessageOut& engine;
        TMsgNode* head;
        ~RunEnd() {
            engine.FreeList(head);
            engine.EndRun();
        }
    } end{engine, head};
    ListWalk(engine, *target.Canvas(), text, settings, result).walk(head);

    std::stable_sort(
        result.findings.begin(), result.findings.end(),
        [](const CheckFinding& a, const CheckFinding& b) { return a.position < b.position; });
    return result;
}
