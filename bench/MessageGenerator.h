#pragma once
// Long test messages for the benchmarks, made the same way on every machine.
#include "platform/AnsiString.h"

#include <QList>
#include <QStringList>
#include <QTextLayout>
#include <cstddef>
#include <vector>

struct GeneratedMessage {
    AnsiString text;        // Shift-JIS with tags and '#' line breaks
    QStringList paragraphs; // the same text without its tags, one entry per '#'-separated line
    // For each paragraph, the fonts its size and style tags give its characters (from a start
    // font of size 11), as QTextLayout takes them.
    std::vector<QList<QTextLayout::FormatRange>> formats;
    std::size_t characters = 0; // characters that are drawn: no tag, no '#'
};

struct GeneratorOptions {
    std::size_t minBytes = 0;      // keep adding pieces until the text has at least this many
    std::size_t maxCharacters = 0; // stop before the drawn characters pass this; 0: no limit
    bool keyTags = true;           // allow "<KEY>" and "<Wn>" among the tags
    unsigned seed = 1;
};

// A mix of Japanese and ASCII sentences with size, style, colour and speed tags between them and
// a '#' every few sentences. Size tags are kept in balance, so the font never drifts far from
// where it started.
GeneratedMessage generateMessage(const GeneratorOptions& options);
