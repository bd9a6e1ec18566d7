// The image control: the canvas of a pictureless image, with and without a window; and in a
// window, painting its picture and mouse events with their arguments.
#include "platform/Image.h"
#include "ModalAnswer.h"
#include "desktop/ImageWidget.h"
#include "platform/Gdi.h"
#include "platform/SysUtils.h"
#include "support/Pixels.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ImageTest, CanvasOfAPicturelessImageIsAWhiteBitmapOfItsSize) {
    TImage plain;
    plain.SetSize(40, 30);
    TImageWidget shown;
    shown.resize(40, 30);
    // The casts give both pointers one type, which a braced list in a range-for needs. They also
    // hold both images to the same expectations through the TImage interface.
    for (TImage* image : {static_cast<TImage*>(&plain), static_cast<TImage*>(&shown)}) {
        SCOPED_TRACE(image == &plain ? "without a window" : "in a window");
        EXPECT_EQ(image->Width(), 40);
        EXPECT_EQ(image->Height(), 30);
        // Checked before Canvas() is called, because asking a pictureless image for its canvas is
        // what gives it the bitmap examined below.
        EXPECT_FALSE(image->Picture()->HasGraphic());
        TCanvas* canvas = image->Canvas();
        ASSERT_NE(canvas, nullptr);
        const TBitmap* bitmap = image->Picture()->Bitmap();
        EXPECT_EQ(bitmap->Width(), 40);
        EXPECT_EQ(bitmap->Height(), 30);
        // (39, 29) is the last pixel of a 40 by 30 bitmap, so a fill that stops short of the
        // bottom right corner fails here.
        EXPECT_EQ(bitmap->Image().pixel(39, 29), rgb(255, 255, 255));
        EXPECT_EQ(image->Canvas(), canvas); // asked again, the same canvas
    }
}

TEST(ImageTest, SizeWithoutAWindowIsTheOneSet) {
    TImage image;
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    // A negative side becomes 0 without affecting the other: -3 by 7 gives 0 by 7.
    image.SetSize(-3, 7);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 7);
    image.Refresh(); // nothing to show, and harmless
    image.Refresh(TRect{0, 0, 5, 5});
}

TEST(ImageTest, ShowsThePictureUnscaledAtTheTopLeft) {
    TImageWidget image;
    image.resize(20, 10);
    // Sized before Canvas() is called, so the canvas draws on this 8 by 4 bitmap and not on one
    // made to the control's 20 by 10.
    image.Picture()->Bitmap()->SetSize(8, 4);
    PatBlt(image.Canvas(), 0, 0, 8, 4, BLACKNESS);
    image.show();
    image.Refresh();
    // Format_RGB32 pixels read back as opaque, so they compare equal to qRgb() values.
    const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(20, 10));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(7, 3), qRgb(0, 0, 0));
    const QRgb ground = image.palette().window().color().rgb();
    // The picture covers x 0 to 7 and y 0 to 3. These are the first pixels right of it and below
    // it, then the control's far corner, so scaling or centring would blacken or shift one of the
    // checked places.
    EXPECT_EQ(shown.pixel(8, 0), ground);
    EXPECT_EQ(shown.pixel(0, 4), ground);
    EXPECT_EQ(shown.pixel(19, 9), ground);
}

// What the control shows on its screen: the window's pixels as the platform holds them, not a
// fresh rendering of the widget.
QImage shownPicture(TImageWidget& image) {
    // Rendering with grab() would paint the whole picture afresh and show changes that were never
    // refreshed, hiding the difference the caller looks for.
    return image.screen()
        ->grabWindow(image.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST(ImageTest, RefreshOfARectangleShowsThatRectangleAloneBeforeItReturns) {
    TImageWidget image;
    image.resize(40, 30);
    TCanvas* canvas = image.Canvas();
    PatBlt(canvas, 0, 0, 40, 30, WHITENESS);
    image.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
    image.Refresh();
    // No events are processed between the refresh and this capture, so the refresh itself must
    // have painted the window.
    const QImage white = shownPicture(image);
    ASSERT_EQ(white.pixel(5, 5), qRgb(255, 255, 255));

    // Two changed places; a refresh of the first shows it and leaves the second unshown.
    PatBlt(canvas, 2, 3, 6, 4, BLACKNESS);
    PatBlt(canvas, 30, 20, 5, 5, BLACKNESS);
    struct Case {
        TRect refreshed;
        QRect shownBlack; // every pixel here shows black afterwards
        QRect shownWhite; // and every pixel here still shows white
    };
    // The cases build on each other and must keep this order: the second patch stays white on
    // screen until the last one refreshes it. A TRect holds edges, with right and bottom excluded,
    // while a QRect holds a corner and a size, so {2, 3, 8, 7} and {2, 3, 6, 4} cover the same
    // pixels. The last rectangle reaches past the 40 by 30 control.
    const Case cases[] = {
        {{2, 3, 8, 7}, {2, 3, 6, 4}, {30, 20, 5, 5}},
        {{}, {2, 3, 6, 4}, {30, 20, 5, 5}},                 // empty: nothing more
        {{-10, -10, -1, -1}, {2, 3, 6, 4}, {30, 20, 5, 5}}, // outside the control
        {{29, 19, 100, 100}, {30, 20, 5, 5}, {10, 10, 10, 5}},
    };
    auto all = [](const QImage& shown, const QRect& r, QRgb colour) {
        // QRect's bottom() and right() are the last row and column inside it, hence <=: {2, 3, 6,
        // 4} runs over x 2 to 7 and y 3 to 6.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (shown.pixel(x, y) != colour)
                    return false;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refreshed.Left);
        image.Refresh(c.refreshed);
        const QImage shown = shownPicture(image);
        EXPECT_TRUE(all(shown, c.shownBlack, qRgb(0, 0, 0)));
        EXPECT_TRUE(all(shown, c.shownWhite, qRgb(255, 255, 255)));
    }
    // Hidden, the control paints nothing and a refresh is harmless.
    image.hide();
    image.Refresh(TRect{0, 0, 40, 30});
}

TEST(ImageTest, MouseEventsReachTheHandlersInImagePixels) {
    TImageWidget image;
    image.resize(50, 50);
    image.show();
    struct Call {
        TObject* sender;
        TMouseButton button;
        TShiftState shift;
        int x, y;
    };
    // Calls are recorded and checked afterwards, so a missing or doubled event shows up in the
    // counts.
    std::vector<Call> downs, ups;
    image.OnMouseDown = [&](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        downs.push_back({s, b, sh, x, y});
    };
    image.OnMouseUp = [&](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        ups.push_back({s, b, sh, x, y});
    };
    QTest::mousePress(&image, Qt::LeftButton, Qt::NoModifier, QPoint(12, 34));
    QTest::mouseRelease(&image, Qt::LeftButton, Qt::NoModifier, QPoint(12, 34));
    QTest::mousePress(&image, Qt::RightButton, Qt::ShiftModifier, QPoint(3, 4));
    QTest::mouseRelease(&image, Qt::RightButton, Qt::ShiftModifier, QPoint(3, 4));
    ASSERT_EQ(downs.size(), 2u);
    ASSERT_EQ(ups.size(), 2u);
    // The widget is both a Qt widget and a TImage, so its TObject part may lie at another address;
    // the cast yields the pointer a handler receives.
    EXPECT_EQ(downs[0].sender, static_cast<TObject*>(&image));
    EXPECT_EQ(downs[0].button, mbLeft);
    EXPECT_EQ(downs[0].x, 12);
    EXPECT_EQ(downs[0].y, 34);
    // Only the Shift bit is tested; whatever else the state carries is left open.
    EXPECT_EQ(downs[0].shift & ssShift, 0u);
    EXPECT_EQ(downs[1].button, mbRight);
    EXPECT_NE(downs[1].shift & ssShift, 0u);
    EXPECT_EQ(ups[1].button, mbRight);
    EXPECT_EQ(ups[1].x, 3);
}

TEST(ImageTest, AnExceptionFromAHandlerIsShownAndGoesNoFurther) {
    TImageWidget image;
    image.resize(10, 10);
    image.show();
    int calls = 0;
    image.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        ++calls;
        throw EConvertError(ConvertErrorMessage("clFoo"));
    };
    SeenBox seen;
    // Armed before the press, because the press does not return until the message box is closed.
    // The timer writes into seen, which is declared first and so outlives it.
    const auto answering = answerNextBox(seen, QMessageBox::Ok);
    QTest::mousePress(&image, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // Getting here shows that the exception did not escape through the press, and the count that
    // the handler ran once.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.text, QString::fromUtf8("'clFoo' は整数ではありません."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    // Without handlers, presses and releases do nothing at all.
    image.OnMouseDown = nullptr;
    // A click is a press and a release, so it meets both the cleared OnMouseDown and the OnMouseUp
    // that was never set.
    QTest::mouseClick(&image, Qt::MiddleButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(calls, 1);
}

} // namespace
