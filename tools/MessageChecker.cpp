#include "tools/MessageChecker.h"

#include "app/ShiftJisCheck.h"
#include "engine/CharacterSpacing.h"
#include "engine/DrawTarget.h"
#include "engine/LineBreakRules.h"
#include "engine/MessageTokens.h"
#include "engine/MsgView3.h"
#include "engine/OutlineTag.h"
#include "engine/RunCore.h"
#include "platform/Bitmap.h"
#include "platform/FontCoverage.h"
#include "platform/SysUtils.h"
#include "tools/FindingText.h"

#include <algorithm>

namespace {

using Kind = CheckFinding::Kind;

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

// A backslash that is a character of its own, at the start of token, that is no escape: with
// escapes on it escapes nothing, with them off it may have been meant as one.
void checkBackslash(const AnsiString& text, const TMessageToken& token, TTextEncoding encoding,
                    bool escapes, std::vector<CheckFinding>& findings) {
    if (token.Kind != TMessageToken::tkCharacter || token.End - token.Start != 1 ||
        text[token.Start] != '\\')
        return;
    const int at = token.Start;
    const bool atEnd = at == text.Length();
    if (escapes) {
        findings.push_back(
            {Kind::Backslash, at,
             atEnd ? std::string("a backslash at the end escapes nothing and is "
                                 "drawn; \\\\ shows one")
                   : "a backslash before '" +
                         quote(text, at + 1, CharLengthAt(text, at + 1, encoding), encoding) +
                         "' escapes nothing and is drawn; only \\#, \\<, \\> "
                         "and \\\\ are escapes"});
        return;
    }
    if (atEnd)
        return;
    const char next = text[at + 1];
    if (next == '#')
        findings.push_back({Kind::Backslash, at,
                            "escapes are off: this backslash is drawn and the '#' behind it "
                            "breaks the line"});
    else if (next == '<')
        findings.push_back({Kind::Backslash, at,
                            "escapes are off: this backslash is drawn and the '<' behind it "
                            "opens a tag"});
}

// Reports the tags of the message, as the layout meets them, that do not do what they seem to,
// and the backslashes that escape nothing, and returns the message with each colour tag that names
// no colour made a tag that matches nothing, so that the layout can be checked too: a colour
// changes no width.
std::string scanTags(TMessageOut& engine, const AnsiString& text, TTextEncoding encoding,
                     std::vector<CheckFinding>& findings) {
    std::string playable = text.str();
    TMessageTokenizer tokens(text, encoding, nullptr, engine.FEscapes);
    for (const TPlacedToken& placed : tokens.All()) {
        const TMessageToken& token = placed.Token;
        checkBackslash(text, token, encoding, engine.FEscapes, findings);
        if (token.Kind != TMessageToken::tkTag)
            continue;
        const int at = token.Mark;
        if (!token.Closed()) {
            findings.push_back({Kind::UnclosedTag, at,
                                "'<' opens a tag that is never closed; it and the byte after "
                                "it vanish"});
            continue;
        }
        const AnsiString inside = token.Inside(text);
        const auto tag = [&] { return quote(text, at, token.Close - at + 1, encoding); };
        TMsgNode node{};
        try {
            engine.ParseTag(inside, &node);
            if (node.Kind == NODE_NONE)
                findings.push_back({Kind::UnknownTag, at, "unknown tag " + tag() + " vanishes"});
            if (node.Kind == NODE_OUTLINE)
                checkOutlineWidth(inside, at, tag(), findings);
        } catch (const EConvertError&) {
            findings.push_back(
                {Kind::NoColour, at,
                 "colour tag " + tag() + " names no colour: the message is not played", inside});
            // The inside's first byte, "c" or "0", at 0-based index at.
            playable[static_cast<std::size_t>(at)] = '?';
        }
    }
    return playable;
}

// What the layout measures on: a canvas in the run's font. No pixel of it is looked at.
class MeasureTarget final : public TDrawTarget {
public:
    explicit MeasureTarget(const TRunSettings& settings) {
        bitmap_.SetSize(1, 1);
        ApplyRunFont(settings, *bitmap_.Canvas());
    }
    TCanvas* Canvas() override { return bitmap_.Canvas(); }
    int Width() override { return bitmap_.Width(); }
    int Height() override { return bitmap_.Height(); }

protected:
    void show(const TRect&) override {}

private:
    TBitmap bitmap_;
};

// The effect whose run is followed. Lines and pages are the same in every effect but EFF_NONE,
// which cuts instead of starting a page; EFF_KEYWAIT's runs begin where their lines begin, so a
// line's findings stand at its first byte. The scroll effects' pages are their boxfuls.
std::int32_t followedEffect(std::int32_t effect) {
    return effect == EFF_NONE ? EFF_NONE : EFF_KEYWAIT;
}

// Follows the run node by node, with the font following its tags as playback draws it.
class CheckFace final : public TRunFace {
public:
    CheckFace(TCanvas& canvas, const AnsiString& text, const TRunSettings& settings,
              MessageCheck& result)
        : canvas_(canvas), text_(text), settings_(settings), result_(result) {}

    bool Reached(const TRunEvent& event) override {
        switch (event.Kind) {
        case TRunEvent::reCleared:
            ++result_.pages;
            break;
        case TRunEvent::reFinished:
            endLine();
            if (settings_.Effect == EFF_NONE)
                findCut();
            break;
        default:
            break;
        }
        return true;
    }

    void Followed(const TMsgNode& node) override {
        switch (node.Kind) {
        case NODE_LINE:
            endLine();
            line_ = Line{node.Value, 0, 0};
            break;
        case NODE_TEXT:
            if (line_.first == 0)
                line_.first = std::max(node.Start, 1);
            line_.right =
                std::max<long long>(line_.right, static_cast<long long>(node.X) + inkedWidth(node));
            checkCharacters(node.Start, node.Length);
            textEnd_ = node.Start + node.Length;
            break;
        default:
            break;
        }
    }

private:
    // What of a run must fit the box: under the line-breaking rules the spaces that end it
    // hang past the edge, as the layout lets them.
    AnsiString inked(const TMsgNode& node) const {
        int length = std::clamp(node.Length, 0, std::max(text_.Length() - node.Start + 1, 0));
        if (settings_.LineBreak != lbCharacter)
            while (length > 0 && text_[node.Start + length - 1] == ' ' &&
                   TLineBreakRules::hangs(text_, node.Start + length - 1))
                --length;
        return text_.SubString(node.Start, length);
    }

    // With punctuation spacing each character is a node of its own, and a closing bracket,
    // comma or stop may end its line with its blank past the edge.
    int inkedWidth(const TMsgNode& node) const {
        const AnsiString s = inked(node);
        const int width = canvas_.TextWidth(s);
        if (!settings_.PunctuationSpacing || s.IsEmpty() ||
            CharLengthAt(s, 1, settings_.Encoding) != s.Length())
            return width;
        const TTypesetClass c = TypesetClassOf(CodePointAt(s, 1, s.Length(), settings_.Encoding));
        return HasBlankBehind(c) ? width - PunctuationBlank(width, -canvas_.Font->Height()) : width;
    }

    void checkCharacters(int start, int length) {
        const int end = std::min(start + length, text_.Length() + 1);
        ForEachCharacter(
            text_, start, end, settings_.Encoding,
            [&](int pos, std::string_view character) { checkCharacter(pos, character); });
    }

    void checkCharacter(int pos, std::string_view character) {
        switch (CharacterShow(*canvas_.Font, character, settings_.Encoding)) {
        case csNoCharacter:
            result_.findings.push_back(
                {Kind::NoCharacter, pos, noCharacter(character, settings_.Encoding)});
            break;
        case csNoGlyph:
            result_.findings.push_back({Kind::NoGlyph, pos,
                                        "no font has a glyph for " +
                                            describe(codePointOf(character, settings_.Encoding))});
            break;
        case csShown:
            break;
        }
    }

    void endLine() {
        // Every line laid out has a run, an empty one at least; the line that EFF_NONE cuts
        // keeps its line node but loses its runs.
        if (line_.first == 0)
            return;
        const int at = line_.first;
        if (settings_.Vertical) {
            endColumn(at);
            return;
        }
        if (line_.height > settings_.BoxHeight())
            result_.findings.push_back({Kind::LineTooHigh, at,
                                        "a line " + std::to_string(line_.height) +
                                            " pixels high does not fit the box, which is " +
                                            std::to_string(settings_.BoxHeight()) + " high"});
        if (line_.right > settings_.BoxWidth())
            result_.findings.push_back({Kind::LineTooWide, at,
                                        "a line " + std::to_string(line_.right) +
                                            " pixels wide does not fit the box, which is " +
                                            std::to_string(settings_.BoxWidth()) + " wide"});
        line_ = Line{};
    }

    // Vertical text's lines are columns: their length runs down the box, their height across.
    void endColumn(int at) {
        if (line_.height > settings_.BoxWidth())
            result_.findings.push_back({Kind::LineTooHigh, at,
                                        "a column " + std::to_string(line_.height) +
                                            " pixels wide does not fit the box, which is " +
                                            std::to_string(settings_.BoxWidth()) + " wide"});
        if (line_.right > settings_.BoxHeight())
            result_.findings.push_back({Kind::LineTooWide, at,
                                        "a column " + std::to_string(line_.right) +
                                            " pixels long does not fit the box, which is " +
                                            std::to_string(settings_.BoxHeight()) + " high"});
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
                                            std::to_string(settings_.BoxWidth()) + "x" +
                                            std::to_string(settings_.BoxHeight()) + " box"});
    }

    struct Line {
        int height = 0;
        int first = 0; // where its first run begins; 0 until one is met
        long long right = 0;
    };

    TCanvas& canvas_;
    const AnsiString& text_;
    const TRunSettings& settings_;
    MessageCheck& result_;
    Line line_;
    int textEnd_ = 1; // the position behind the last run met
};

} // namespace

bool isCharacterFinding(const CheckFinding& finding) {
    return finding.kind == Kind::NoCharacter || finding.kind == Kind::NoGlyph;
}

MessageCheck checkMessage(const AnsiString& message, const TRunSettings& settings) {
    MessageCheck result;
    TMessageOut engine;
    // The line heights that following the run writes stay this engine's own.
    engine.UseOwnLineHeights();
    ApplyRunSettings(settings, engine);
    const AnsiString text(scanTags(engine, message, settings.Encoding, result.findings));

    MeasureTarget target(settings);
    TMsgNode* head = engine.BeginRun(target, text, followedEffect(settings.Effect));
    struct RunEnd {
        TMessageOut& engine;
        ~RunEnd() { engine.EndRun(); }
    } end{engine};
    CheckFace face(*target.Canvas(), text, settings, result);
    {
        TRunCore core(engine, target, false, {TRunTime::rtGiven, true, false}, face);
        core.Begin(head, text, TRunMicros(0));
        core.Settle();
        result.shown = core.Backlog();
    }

    std::stable_sort(
        result.findings.begin(), result.findings.end(),
        [](const CheckFinding& a, const CheckFinding& b) { return a.position < b.position; });
    return result;
}
