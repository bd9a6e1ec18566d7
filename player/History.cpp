#include "player/History.h"

#include "platform/ShiftJisCodec.h"
#include "platform/Utf8.h"
#include "player/MessageGaps.h"

namespace msgview {

void History::begin(long long message, std::string speaker) {
    entries_.push_back({message, std::move(speaker), {}});
    open_ = false;
    nextByte_ = 0;
}

void History::played(const TMsgNode& node, const AnsiString& text, TTextEncoding encoding) {
    if (entries_.empty())
        return;
    std::vector<HistoryLine>& lines = entries_.back().lines;
    switch (node.Kind) {
    case NODE_LINE:
        // The line before ends here: at a '#' when one stands between it and what follows.
        if (open_ && !lines.empty()) {
            // Complete: it keeps no room to grow, which a long message would pay for in every
            // line.
            lines.back().text.shrink_to_fit();
            const long long hash = FirstBreakByte(text.view(), nextByte_);
            lines.back().end = hash >= 0 ? LineEnd::Break : LineEnd::Wrap;
            if (hash >= 0)
                nextByte_ = hash + 1;
        }
        lines.push_back({});
        open_ = true;
        break;
    case NODE_TEXT: {
        if (node.Length <= 0 || lines.empty())
            break;
        const std::string_view s = text.SubView(node.Start, node.Length);
        lines.back().text += encoding == teUtf8 ? ValidUtf8(s) : ShiftJisToUtf8(s);
        nextByte_ = static_cast<long long>(node.Start) - 1 + node.Length;
        break;
    }
    default:
        break;
    }
}

} // namespace msgview
