// The image control: painting its picture, the canvas of a pictureless image, and mouse
// events with their arguments.
#include "platform/Image.h"
#include "ModalAnswer.h"
#include "platform/Gdi.h"
#include "platform/SysUtils.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ImageTest, CanvasOfAPicturelessImageIsAWhiteBitmapOfItsSize) {
    TImage image;
    image.resize(40, 30);
    EXPECT_FALSE(image.Picture()->HasGraphic());
    TCanvas* canvas = image.Canvas();
    ASSERT_NE(canvas, nullptr);
    const TBitmap* bitmap = image.Picture()->Bitmap();
    EXPECT_EQ(bitmap->Width(), 40);
    EXPECT_EQ(bitmap->Height(), 30);
    EXPECT_EQ(bitmap->Image().pixel(39, 29), qRgb(255, 255, 255));
    EXPECT_EQ(image.Canvas(), canvas); // asked again, the same canvas
}

TEST(ImageTest, ShowsThePictureUnscaledAtTheTopLeft) {
    TImage image;
    image.resize(20, 10);
    image.Picture()->Bitmap()->SetSize(8, 4);
    PatBlt(image.Canvas(), 0, 0, 8, 4, BLACKNESS);
    image.show();
    image.Refresh();
    const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(20, 10));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(7, 3), qRgb(0, 0, 0));
    const QRgb ground = image.palette().window().color().rgb();
    EXPECT_EQ(shown.pixel(8, 0), ground);
    EXPECT_EQ(shown.pixel(0, 4), ground);
    EXPECT_EQ(shown.pixel(19, 9), ground);
}

TEST(ImageTest, MouseEventsReachTheHandlersInImagePixels) {
    TImage image;
    image.resize(50, 50);
    image.show();
    struct Call {
        TObject* sender;
        TMouseButton button;
        TShiftState shift;
        int x, y;
    };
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
    EXPECT_EQ(downs[0].sender, static_cast<TObject*>(&image));
    EXPECT_EQ(downs[0].button, mbLeft);
    EXPECT_EQ(downs[0].x, 12);
    EXPECT_EQ(downs[0].y, 34);
    EXPECT_EQ(downs[0].shift & ssShift, 0u);
    EXPECT_EQ(downs[1].button, mbRight);
    EXPECT_NE(downs[1].shift & ssShift, 0u);
    EXPECT_EQ(ups[1].button, mbRight);
    EXPECT_EQ(ups[1].x, 3);
}

TEST(ImageTest, AnExceptionFromAHandlerIsShownAndGoesNoFurther) {
    TImage image;
    image.resize(10, 10);
    image.show();
    int calls = 0;
    image.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        ++calls;
        throw EConvertError(ConvertErrorMessage("clFoo"));
    };
    SeenBox seen;
    const auto answering = answerNextBox(seen, QMessageBox::Ok);
    QTest::mousePress(&image, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.text, QString::fromUtf8("'clFoo' は整数ではありません."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    // Without handlers, presses and releases do nothing at all.
    image.OnMouseDown = nullptr;
    QTest::mouseClick(&image, Qt::MiddleButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(calls, 1);
}

} // namespace
