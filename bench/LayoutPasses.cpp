/*
 * Runs one layout pass over a generated message, through the engine's display list or through
 * QTextLayout, and returns how many nodes or lines came out. EngineLayout keeps one prepared image
 * and engine between passes, so each pass resets what the last one may have moved. Both messages
 * are generated at first use and then kept.
 */
#include "bench/LayoutPasses.h"

#include "bench/BenchSupport.h"
#include "engine/MsgView3.h"
#include "platform/Image.h"
#include "platform/QtFont.h"

#include <QTextLayout>

struct EngineLayout::Parts {
    TImage image;
    // Declared after image, so it is destroyed before the image that prepareEngine was given.
    TMessageOut engine;
    TFont startFont;
};

EngineLayout::EngineLayout() : parts_(new Parts) {
    prepareImage(parts_->image);
    prepareEngine(parts_->engine, parts_->image);
    parts_->startFont = *parts_->image.Canvas()->Font;
}

EngineLayout::~EngineLayout() {
    delete parts_;
}

std::size_t EngineLayout::pass(const GeneratedMessage& message, std::int32_t effect) {
    TMessageOut& engine = parts_->engine;
    engine.FCharWait = engine.FDefaultWait;
    engine.FLineTop = 0;
    TMsgNode* head = engine.NewNode();
    std::int32_t lastPageHeight = 0;
    engine.BuildList(head, message.text, effect, lastPageHeight);
    std::size_t nodes = 0;
    for (const TMsgNode* node = head; node; node = node->Next)
        ++nodes;
    engine.FreeList(head);
    // The tags have moved the canvas font; every pass starts from the same one, as every run
    // does.
    parts_->image.Canvas()->Font->Assign(parts_->startFont);
    return nodes;
}

std::size_t qtLayoutPass(const GeneratedMessage& message) {
    TFont font;
    font.Size = 11;
    font.Color = clBlack;
    const QFont start = ToQFont(font);
    const qreal width = 409;
    std::size_t lines = 0;
    for (qsizetype i = 0; i < message.paragraphs.size(); ++i) {
        QTextLayout layout(message.paragraphs[i], start);
        layout.setFormats(message.formats[static_cast<std::size_t>(i)]);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width has to be set before the next createLine, which starts where this line's
            // text ends.
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

const GeneratedMessage& longMessage() {
    // With a character limit of 0, minBytes alone ends the loop, at 1,048,576 bytes or slightly
    // more.
    static const GeneratedMessage m = generateMessage({1u << 20, 0, true, 1});
    return m;
}

const GeneratedMessage& onePage() {
    static const GeneratedMessage m = generateMessage({0, 2500, true, 2});
    return m;
}
