// Markup: finding the end of a tag and turning a tag's inside into a node.
#include "engine/MsgView3.h"

#include "engine/Emphasis.h"
#include "engine/OutlineTag.h"
#include "engine/Ruby.h"
#include "platform/Colors.h"
#include "platform/SysUtils.h"

std::int32_t TMessageOut::FindTagEnd(const AnsiString& text, const AnsiString& closer,
                                     std::int32_t from) {
    // The first closer after the first from bytes, as a 1-based position in the whole text.
    return FindCloser(text, closer, from, &tagEndMemo_);
}

namespace {

// The number argument of size and wait tags: the two bytes behind the tag's first byte.
std::int32_t numberArgument(const AnsiString& inside) {
    return StrToIntDef(inside.SubString(2, 2), 0);
}

struct TagWord {
    const char* word;
    TNodeKind kind;
};

// Whole-inside tag words, in the order they are tested.
constexpr TagWord TagWords[] = {
    {"B", NODE_BOLD},        {"I", NODE_ITALIC},  {"N", NODE_PLAIN},     {"FAST", NODE_FAST},
    {"NORMAL", NODE_NORMAL}, {"SLOW", NODE_SLOW}, {"KEY", NODE_KEYWAIT},
};

// An outline tag's inside (see OutlineTag.h), with what is left out taken from the host.
// Returns false when it is no outline tag; throws EConvertError for a colour that is none.
bool parseOutline(const AnsiString& inside, TColor hostColor, std::int32_t hostWidth, TColor& color,
                  std::int32_t& width) {
    TOutlineTag tag;
    if (!ReadOutlineTag(inside, tag))
        return false;
    color = tag.colour.IsEmpty() ? hostColor : StringToColor(tag.colour);
    width = HeldOutlineWidth(tag.hasWidth ? tag.width : hostWidth);
    return true;
}

} // namespace

void TMessageOut::ParseTag(AnsiString inside, TMsgNode* node) {
    const char first = inside[1];
    if (first == '+') {
        node->Kind = NODE_SIZEUP;
        node->Value = numberArgument(inside);
        return;
    }
    if (first == '-') {
        node->Kind = NODE_SIZEDOWN;
        node->Value = numberArgument(inside);
        return;
    }
    for (const TagWord& w : TagWords) {
        if (inside == AnsiString(w.word)) {
            node->Kind = w.kind;
            return;
        }
    }
    if (first == 'W') {
        node->Kind = NODE_WAIT;
        node->Value = numberArgument(inside);
        return;
    }
    const AnsiString prefix = inside.SubString(1, 2);
    if (prefix == AnsiString("cl") || prefix == AnsiString("0x")) {
        // Converted before the node is touched, so a bad colour leaves the node as it was.
        const TColor color = StringToColor(inside);
        node->Kind = NODE_COLOR;
        node->Value = color;
        return;
    }
    // No tag word begins with '@', 'R', 'E' or 'O', so these options take nothing from the tags
    // above.
    if (FMarks && first == '@') {
        node->Kind = NODE_MARK;
        return;
    }
    if (FRuby && first == 'R') {
        // The layout puts the base and the reading in the tag's place.
        const int baseLength = RubyBaseLength(inside, FEncoding);
        if (baseLength > 0) {
            node->Kind = NODE_RUBY;
            node->Value = baseLength;
        }
        return;
    }
    if (FEmphasis && IsEmphasisTag(inside)) {
        node->Kind = NODE_EMPHASIS;
        return;
    }
    if (FOutline && first == 'O') {
        TColor color = clBlack;
        std::int32_t width = 0;
        if (parseOutline(inside, FOutlineColor, FOutlineWidth, color, width)) {
            node->Kind = NODE_OUTLINE;
            node->Value = color;
            node->Length = width;
        }
    }
}
