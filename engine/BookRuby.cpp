// Ruby as books set it: jukugo readings, overhang onto kana, the base spread 1:2:1.
#include "engine/BookRuby.h"

#include "engine/MsgView3.h"
#include "engine/TypesetClasses.h"

#include <algorithm>

bool IsKana(char32_t c) {
    return (c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E ||
           (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FD || c == 0x30FE ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF6F) ||
           (c >= 0xFF71 && c <= 0xFF9D);
}

namespace {

struct Piece {
    int start, length;
};

std::vector<Piece> charactersOf(const AnsiString& text, int start, int length,
                                TTextEncoding encoding) {
    std::vector<Piece> out;
    const int end = start + length;
    for (int i = start; i < end;) {
        const int n = std::min(CharLengthAt(text, i, encoding), end - i);
        out.push_back({i, n});
        i += n;
    }
    return out;
}

bool isSeparator(const AnsiString& text, const Piece& c, TTextEncoding encoding) {
    return (c.length == 1 && text[c.start] == '|') ||
           CodePointAt(text, c.start, c.length, encoding) == U'\uFF5C';
}

} // namespace

std::vector<TRubyReading> RubyReadings(const AnsiString& text, const TRubySpan& span,
                                       TTextEncoding encoding) {
    const std::vector<TRubyReading> whole{{span.readingStart, span.readingLength}};
    const std::size_t baseCount =
        charactersOf(text, span.baseStart, span.baseLength, encoding).size();
    if (baseCount < 2)
        return whole;
    std::vector<TRubyReading> parts{{span.readingStart, 0}};
    for (const Piece& c : charactersOf(text, span.readingStart, span.readingLength, encoding)) {
        if (isSeparator(text, c, encoding))
            parts.push_back({c.start + c.length, 0});
        else
            parts.back().length += c.length;
    }
    return parts.size() == baseCount ? parts : whole;
}

TBookRuby LayBookRuby(TCanvas& canvas, const AnsiString& text, const TRubySpan& span,
                      TTextEncoding encoding, bool kanaBefore, bool kanaAfter) {
    TBookRuby ruby;
    const std::vector<Piece> chars = charactersOf(text, span.baseStart, span.baseLength, encoding);
    const std::vector<TRubyReading> parts = RubyReadings(text, span, encoding);
    // Each character where the base's text before it ends, as in a run; its right edge where the
    // base's text up to it ends.
    std::vector<int> left, right;
    for (const Piece& c : chars) {
        left.push_back(canvas.TextWidth(text.SubString(span.baseStart, c.start - span.baseStart)));
        right.push_back(
            canvas.TextWidth(text.SubString(span.baseStart, c.start + c.length - span.baseStart)));
    }
    const int baseWidth = canvas.TextWidth(text.SubString(span.baseStart, span.baseLength));
    std::vector<int> partWidths;
    int readingHeight = 0;
    int rubyEm = 0;
    {
        TRubyFont small(canvas.Font);
        for (const TRubyReading& r : parts)
            partWidths.push_back(canvas.TextWidth(text.SubString(r.start, r.length)));
        readingHeight = canvas.TextHeight(text.SubString(span.readingStart, span.readingLength));
        rubyEm = std::max(0, -canvas.Font->Height());
    }
    ruby.height =
        canvas.TextHeight(text.SubString(span.baseStart, span.baseLength)) + readingHeight;

    bool eachOverItsOwn = parts.size() > 1;
    for (std::size_t i = 0; eachOverItsOwn && i < parts.size(); ++i)
        eachOverItsOwn = partWidths[i] <= right[i] - left[i];
    if (eachOverItsOwn) {
        ruby.width = ruby.reach = baseWidth;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            ruby.base.push_back({left[i], chars[i].start, chars[i].length});
            const int x = left[i] + (right[i] - left[i] - partWidths[i]) / 2;
            ruby.readings.push_back({x, parts[i].start, parts[i].length, static_cast<int>(i)});
        }
        return ruby;
    }

    // One reading over the whole base: the parts joined, as wide as they are side by side.
    int readingWidth = 0;
    for (const int w : partWidths)
        readingWidth += w;
    const int excess = std::max(0, readingWidth - baseWidth);
    const int half = rubyEm / 2;
    const int beforeRoom = kanaBefore ? half : 0;
    const int afterRoom = kanaAfter ? half : 0;
    int before = std::min(beforeRoom, excess / 2);
    const int after = std::min(afterRoom, excess - before);
    before = std::min(beforeRoom, excess - after);
    const int slack = excess - before - after;

    const int count = static_cast<int>(chars.size());
    ruby.spread = slack > 0 && count > 0;
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int share = count > 0 ? slack * (2 * i + 1) / (2 * count) : 0;
        ruby.base.push_back({left[k] + share, chars[k].start, chars[k].length});
    }
    ruby.width = baseWidth + slack;
    int x = readingWidth <= baseWidth ? (baseWidth - readingWidth) / 2 : -before;
    ruby.reach = std::max(ruby.width, x + readingWidth);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        ruby.readings.push_back({x, parts[i].start, parts[i].length, count - 1});
        x += partWidths[i];
    }
    return ruby;
}

std::vector<TNodeFields> BookRubyNodes(const TBookRuby& ruby, int x, bool perChar, int charWait) {
    std::vector<TNodeFields> nodes;
    auto readingsWith = [&](int index) {
        for (const TBookRuby::Reading& r : ruby.readings) {
            if (r.after == index)
                nodes.push_back({NODE_RUBY, 0, x + r.x, r.start, r.length});
        }
    };
    const int count = static_cast<int>(ruby.base.size());
    if (!perChar && !ruby.spread && count > 0) {
        const TBookRuby::Base& last = ruby.base.back();
        nodes.push_back({NODE_TEXT, 0, x + ruby.base.front().x, ruby.base.front().start,
                         last.start + last.length - ruby.base.front().start});
        for (int i = 0; i < count; ++i)
            readingsWith(i);
        return nodes;
    }
    for (int i = 0; i < count; ++i) {
        const TBookRuby::Base& b = ruby.base[static_cast<std::size_t>(i)];
        if (perChar)
            nodes.push_back({NODE_CHARWAIT, charWait, 0, 0, 0});
        nodes.push_back({NODE_TEXT, 0, x + b.x, b.start, b.length});
        readingsWith(i);
    }
    return nodes;
}
