#include "tools/Renderer.h"

#include "engine/MsgView3.h"
#include "platform/Image.h"
#include "platform/QtText.h"
#include "platform/SysUtils.h"
#include "tools/PictureWriter.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdio>

namespace {

std::string utf8(const AnsiString& shiftJis) {
    return AnsiToQString(shiftJis).toStdString();
}

// Answers the engine's key waits from outside it. The engine dispatches events while it waits
// for a key, and every dispatch passes through the event dispatcher, which announces it with
// awake() or aboutToBlock(); the repeating timer is a second way in should a wait ever dispatch
// without either. The first of them to see FKeyWaiting set takes the picture and answers.
class KeyWaitAnswerer {
public:
    KeyWaitAnswerer(TMessageOut& engine, PictureWriter& writer) : engine_(engine), writer_(writer) {
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &context_,
                             [this] { check(); });
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &context_,
                             [this] { check(); });
        }
        QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { check(); });
        timer_.start(1);
    }

    int answered() const { return answered_; }
    bool failed() const { return failed_; }

private:
    void check() {
        if (!engine_.FKeyWaiting)
            return;
        // A picture that cannot be written still ends the wait, so that the run can finish
        // and report; later waits are answered without pictures.
        if (!failed_ && !writer_.write())
            failed_ = true;
        ++answered_;
        // What the host's press handler does, except that the button counts as still held:
        // the text after the wait keeps passing at once.
        engine_.FKeyWaiting = false;
        engine_.FWaitEnabled = false;
    }

    TMessageOut& engine_;
    PictureWriter& writer_;
    QObject context_;
    QTimer timer_;
    int answered_ = 0;
    bool failed_ = false;
};

void prepareImage(TImage& image, const RenderOptions& options) {
    if (!options.picture.empty()) {
        const AnsiString name = QStringToAnsi(QString::fromLocal8Bit(options.picture.c_str()));
        try {
            image.Picture()->LoadFromFile(name);
        } catch (const Exception& e) {
            throw RenderError("cannot load picture '" + options.picture + "': " + utf8(e.Message));
        }
    }
    ImageSize size;
    if (options.size)
        size = *options.size;
    else if (!options.picture.empty())
        size = {image.Picture()->Bitmap()->Width(), image.Picture()->Bitmap()->Height()};
    image.resize(size.width, size.height);
    // Asking for the canvas gives a pictureless image its white bitmap of the control's size.
    TCanvas* canvas = image.Canvas();
    canvas->Font->Size = 11;
    canvas->Font->Color = clBlack;
}

// The image's pixels are all that the engine draws on, so the box must lie inside them; an
// empty box is a box too.
void checkBox(const TextBox& box, const TImage& image) {
    if (box.left < 0 || box.top < 0 || box.right > image.Width() || box.bottom > image.Height())
        throw UsageError("box " + std::to_string(box.left) + "," + std::to_string(box.top) + "," +
                         std::to_string(box.right) + "," + std::to_string(box.bottom) +
                         " does not lie inside the " + std::to_string(image.Width()) + "x" +
                         std::to_string(image.Height()) + " image");
}

void configureEngine(TMessageOut& engine, TImage& image, const RenderOptions& options) {
    engine.FImage = &image;
    const TextBox box = options.box.value_or(TextBox{0, 0, image.Width(), image.Height()});
    engine.FLeft = box.left;
    engine.FTop = box.top;
    engine.FRight = box.right;
    engine.FBottom = box.bottom;
    engine.FEnterKeyWait = options.enterKeyWait;
    engine.FLastKeyWait = options.lastKeyWait;
    engine.FShowKeyWaitChar = options.showCursor;
    engine.FShadow = options.shadow;
    engine.FShadowColor = options.shadowColor;
    // One millisecond per blink phase: a key wait ends right after the phase that shows the
    // cursor, which is when its picture has been taken.
    engine.FBlinkTime = 1;
    engine.FWaitEnabled = false;
}

} // namespace

RenderResult renderMessage(const AnsiString& message, const RenderOptions& options) {
    TImage image;
    prepareImage(image, options);
    if (options.box)
        checkBox(*options.box, image);
    TMessageOut engine;
    configureEngine(engine, image, options);

    // Only once everything has been judged: a refused request leaves no folder behind.
    if (!QDir().mkpath(QString::fromStdString(options.outDir)))
        throw RenderError("cannot make output folder '" + options.outDir + "'");
    PictureWriter writer(image, options.outDir, options.prefix);
    int keyWaits = 0;
    bool writeFailed = false;
    {
        KeyWaitAnswerer answerer(engine, writer);
        try {
            engine.Execute(message, options.effect);
        } catch (const Exception& e) {
            throw RenderError("error in the message: " + utf8(e.Message));
        }
        keyWaits = answerer.answered();
        writeFailed = answerer.failed();
    }
    // The final key wait of --last-key-wait already showed the finished message.
    const bool endedOnKeyWait = options.lastKeyWait && keyWaits > 0;
    if (!writeFailed && !endedOnKeyWait && !writer.write())
        writeFailed = true;
    if (writeFailed)
        throw RenderError(writer.error());
    return {writer.written()};
}
