// What the image control shows: after every step of a run, the picture on the screen is the
// image's bitmap, although each step repaints only the rectangle it changed.
#include "EngineSupport.h"

#include "desktop/ImageWidget.h"
#include "platform/Gdi.h"
#include "support/QtPixelImage.h"

#include <QPixmap>
#include <QScreen>
#include <QTest>

namespace {

// A picture with something in every pixel, so that a part left unshown stands out.
void paintPicture(TPixelImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rgb(120 + (x * 5) % 136, 90 + (y * 7) % 166, (x * y) % 256));
}

struct ShownCase {
    const char* name;
    std::int32_t effect;
    bool shadow;
    bool cursor;
    const char* text; // UTF-8
};

// Italics and large sizes reach past their cells, shadows past the text; pages overflow, so
// that pages are cleared and lines scroll.
const char* const longText =
    "<+12><I>fjW italic<N><-12> and <B>bold<N> text<KEY> over several lines#"
    "<clRed>red <+20>BIG<-20><clBlack> and <I>slanted f<N><KEY>#"
    "漢字とかなの行、<I>斜体の行<N>、もう一行。<KEY>#"
    "<-4>small<+4> then normal again, long enough to wrap at the box's edge once or twice.#"
    "The last line.";

const ShownCase cases[] = {
    {"characters, cleared pages", EFF_CHAR_KEYWAIT, false, true, longText},
    {"characters with shadows", EFF_CHAR_KEYWAIT, true, false, longText},
    {"pages at once", EFF_KEYWAIT, true, true, longText},
    {"lines", EFF_LINE_KEYWAIT, false, true, longText},
    {"lines scrolling", EFF_LINE_SCROLL, true, true, longText},
    {"characters scrolling", EFF_CHAR_SCROLL, true, true, longText},
};

class ShownPictureTest : public EngineTest {
protected:
    ShownPictureTest() : EngineTest(220, 130, Control::OnScreen) {
        engine.FLeft = 9;
        engine.FTop = 7;
        engine.FRight = 211;
        engine.FBottom = 121;
        engine.FShadowColor = clWhite;
    }
    TPixelImage shown() {
        return pixelImageOf(widget().screen()->grabWindow(widget().winId()).toImage(),
                            TPixelFormat::Rgb32);
    }
};

TEST_F(ShownPictureTest, TheScreenShowsTheImageAfterEveryStep) {
    widget().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget()));
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        paintPicture(image.Picture()->Bitmap()->Image());
        image.Refresh();
        engine.FShadow = c.shadow;
        engine.FShowKeyWaitChar = c.cursor;
        TImageTarget target(image);
        int compared = 0;
        // A cleared page is shown by the next run drawn, not by the clear itself.
        bool clearPending = false;
        playStepByStep(engine, target, sjis(c.text), c.effect, nullptr,
                       [&](const TMsgNode& node, Step step) {
                           if (node.Kind == NODE_CLEAR)
                               clearPending = true;
                           else if (node.Kind == NODE_TEXT || step != Step::Played)
                               clearPending = false;
                           if (clearPending)
                               return;
                           ++compared;
                           ASSERT_TRUE(shown() == pixels()) << "after a node of kind " << node.Kind;
                       });
        EXPECT_GT(compared, 20);
    }
    widget().hide();
}

} // namespace
