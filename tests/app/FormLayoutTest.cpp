// The main window as its form lays it out: places, sizes, names, texts, hints, tab order,
// fonts and the buttons' pictures.
#include "AppTestSupport.h"

#include "app/ButtonPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <vector>

namespace {

using FormLayoutTest = AppTest;

// One row of the geometry table: the object name to look up and the expected rectangle as x, y,
// width and height, relative to the parent widget.
struct Place {
    const char* name;
    QRect rect;
};

TEST_F(FormLayoutTest, ControlsStandWhereTheFormPutsThem) {
    // Rows give x, y, width, height. Bevel1 spans x 8 to 448 and y 8 to 240, so Image, at x 24 to
    // 432 and y 16 to 232, lies wholly inside it.
    const Place places[] = {
        {"Bevel1", {8, 8, 441, 233}},
        {"Image", {24, 16, 409, 217}},
        {"spdbtnMessageOut", {16, 248, 25, 25}},
        {"spdbtnColor", {48, 248, 25, 25}},
        {"spdbtnFontNormal", {72, 248, 25, 25}},
        {"spdbtnBold", {96, 248, 25, 25}},
        {"spdbtnItalic", {120, 248, 25, 25}},
        {"spdbtnFontSize", {144, 248, 25, 25}},
        {"spdbtnWaitTime", {176, 248, 25, 25}},
        {"spdbtnKey", {200, 248, 25, 25}},
        {"spdbtnFast", {232, 248, 25, 25}},
        {"spdbtnNormal", {256, 248, 25, 25}},
        {"spdbtnSlow", {280, 248, 25, 25}},
        {"cmbEffect", {312, 252, 137, 20}},
        {"memText", {16, 280, 425, 73}},
        {"chkShowKeyWaitChar", {24, 356, 153, 17}},
        {"chkEnterKeyWait", {24, 372, 161, 17}},
        {"chkShadow", {232, 356, 121, 17}},
        {"chkLastKeyWait", {232, 372, 209, 17}},
    };
    for (const Place& p : places) {
        auto* w = Form1->findChild<QWidget*>(QString::fromLatin1(p.name));
        // A missing widget ends the test here, because the next line dereferences the pointer. A
        // wrong rectangle is only recorded, so one run reports every misplaced control.
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->geometry(), p.rect) << p.name;
    }
}

// The typed lookup returns null for a widget of another class, so each comparison ties a member of
// the form to both an object name and a widget type.
TEST_F(FormLayoutTest, ComponentsAreTheFormsWidgets) {
    EXPECT_EQ(Form1->Image, Form1->findChild<TImageWidget*>("Image"));
    EXPECT_EQ(Form1->memText, Form1->findChild<QPlainTextEdit*>("memText"));
    EXPECT_EQ(Form1->cmbEffect, Form1->findChild<QComboBox*>("cmbEffect"));
    EXPECT_EQ(Form1->spdbtnFontNormal, Form1->findChild<QToolButton*>("spdbtnFontNormal"));
    EXPECT_EQ(Form1->Bevel1, Form1->findChild<QFrame*>("Bevel1"));
    EXPECT_EQ(Form1->objectName(), QStringLiteral("Form1"));
}

// Qt paints siblings in the order of the children list, later ones on top. The two rectangles
// overlap, so a frame placed after the image would be painted over it.
TEST_F(FormLayoutTest, BevelLiesBehindTheImage) {
    const QObjectList children = Form1->children();
    EXPECT_LT(children.indexOf(Form1->Bevel1), children.indexOf(Form1->Image));
    EXPECT_EQ(Form1->Bevel1->frameShadow(), QFrame::Sunken);
}

TEST_F(FormLayoutTest, WindowIsAFixedDialogAtItsPlace) {
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Message View Test Program"));
    EXPECT_EQ(Form1->size(), QSize(456, 394));
    // A minimum and a maximum equal to the size leave the user nothing to resize.
    EXPECT_EQ(Form1->minimumSize(), QSize(456, 394));
    EXPECT_EQ(Form1->maximumSize(), QSize(456, 394));
    EXPECT_EQ(Form1->pos(), QPoint(200, 107));
    const Qt::WindowFlags flags = Form1->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
}

TEST_F(FormLayoutTest, WindowFontIsTheGothicAtTwelvePixelsAndReachesTheControls) {
    const QFont f = Form1->font();
    // The family is the one the form asks for. value(0) yields an empty string when the list is
    // empty, so a missing family fails the comparison instead of reading out of range.
    EXPECT_EQ(f.families().value(0), QString::fromUtf8("ＭＳ Ｐゴシック"));
    EXPECT_EQ(f.pixelSize(), 12);
    // QFontInfo reports the font that was really matched, not the one requested, so this line
    // passes only where the font system resolves the Gothic to IPAPGothic.
    EXPECT_EQ(QFontInfo(Form1->memText->font()).family(), QStringLiteral("IPAPGothic"));
    // A child widget inherits the window's font unless it sets one of its own. A control that
    // replaced its font would show up here with another size.
    EXPECT_EQ(Form1->chkShadow->font().pixelSize(), 12);
    EXPECT_EQ(Form1->cmbEffect->font().pixelSize(), 12);
    EXPECT_FALSE(Form1->chkShadow->font().bold());
}

TEST_F(FormLayoutTest, ToolButtonsShowTheirHintsTakeNoFocusAndDoNotToggle) {
    const std::pair<QToolButton*, const char*> hints[] = {
        {Form1->spdbtnMessageOut, "メッセージ表示を実行"},
        {Form1->spdbtnColor, "フォントカラー変更"},
        {Form1->spdbtnFontNormal, "通常の書体"},
        {Form1->spdbtnBold, "太字"},
        {Form1->spdbtnItalic, "斜体"},
        {Form1->spdbtnFontSize, "フォントサイズ変更"},
        {Form1->spdbtnWaitTime, "ウェイト設定"},
        {Form1->spdbtnKey, "キー入力待ち"},
        {Form1->spdbtnFast, "表示速度を速くする"},
        {Form1->spdbtnNormal, "表示速度を普通にする"},
        {Form1->spdbtnSlow, "表示速度を遅くする"},
    };
    for (const auto& [button, hint] : hints) {
        const std::string name = button->objectName().toStdString();
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint)) << name;
        // Without focus, a click on a tool button leaves the keyboard with the control that had
        // it, and the button is no stop in the tab order.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << name;
        EXPECT_FALSE(button->isCheckable()) << name;
    }
    // The count matches the eleven rows above, so a tool button added to the form without a row
    // here makes the test fail.
    EXPECT_EQ(Form1->findChildren<QToolButton*>().size(), 11);
}

TEST_F(FormLayoutTest, SpeedButtonsCarryBoldCaptionsInTheWindowFont) {
    const std::pair<QToolButton*, const char*> captions[] = {
        {Form1->spdbtnFast, "速"}, {Form1->spdbtnNormal, "普"}, {Form1->spdbtnSlow, "遅"}};
    for (const auto& [button, caption] : captions) {
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
        // Bold is set on these buttons themselves: the window font they otherwise follow is not
        // bold, while its 12 pixel size still has to arrive.
        EXPECT_TRUE(button->font().bold());
        EXPECT_EQ(button->font().pixelSize(), 12);
        EXPECT_TRUE(button->icon().isNull());
    }
}

// Collects the distinct colours of fully opaque pixels. Transparent and half-transparent pixels
// are left out, so the area around a picture does not use up one of its sixteen colours.
QSet<QRgb> opaqueColours(const QImage& image) {
    QSet<QRgb> colours;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) == 255)
                colours.insert(argb.pixel(x, y));
        }
    }
    return colours;
}

TEST_F(FormLayoutTest, PictureButtonsCarrySixteenColourPicturesWithAGreyedForm) {
    QToolButton* const pictured[] = {
        Form1->spdbtnMessageOut, Form1->spdbtnColor,    Form1->spdbtnFontNormal, Form1->spdbtnBold,
        Form1->spdbtnItalic,     Form1->spdbtnFontSize, Form1->spdbtnWaitTime,   Form1->spdbtnKey};
    std::vector<QImage> normals;
    for (QToolButton* button : pictured) {
        const std::string name = button->objectName().toStdString();
        const QIcon icon = button->icon();
        ASSERT_FALSE(icon.isNull()) << name;
        EXPECT_EQ(button->iconSize(), QSize(16, 16)) << name;
        // The ratio of 1.0 asks for exactly 16 by 16 pixels, whatever the scaling of the screen.
        const QImage normal = icon.pixmap(QSize(16, 16), 1.0).toImage();
        const QImage greyed = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
        EXPECT_EQ(normal.size(), QSize(16, 16)) << name;
        EXPECT_LE(opaqueColours(normal).size(), 16) << name;
        // Images of different formats can compare unequal even when they look the same. Both are
        // converted first, so that only a difference in the pixels satisfies this check.
        EXPECT_NE(normal.convertToFormat(QImage::Format_ARGB32),
                  greyed.convertToFormat(QImage::Format_ARGB32))
            << name;
        // Grey means equal red, green and blue: (128, 128, 128) passes and (0, 0, 128) does not.
        for (QRgb c : opaqueColours(greyed))
            EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << name << " is grey";
        normals.push_back(normal.convertToFormat(QImage::Format_ARGB32));
    }
    // Each pair is compared once, since j starts behind i: eight pictures make 28 comparisons.
    for (std::size_t i = 0; i < normals.size(); ++i) {
        for (std::size_t j = i + 1; j < normals.size(); ++j)
            EXPECT_NE(normals[i], normals[j]) << "every button has a picture of its own";
    }
}

TEST(ButtonPicturesTest, GreyedFormEngravesDarkPixelsAndDropsLightOnes) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before the single dots are set.
    picture.fill(Qt::transparent);
    picture.setPixel(1, 1, qRgb(0, 0, 0));       // dark: grey with a highlight at (2, 2)
    picture.setPixel(0, 3, qRgb(255, 255, 255)); // light: gone
    // Blue and red both have one channel at 255, so a limit on the strongest channel could not
    // tell them apart. The pair pins down that channels are weighted differently.
    picture.setPixel(3, 0, qRgb(0, 0, 255));     // blue counts as dark
    picture.setPixel(3, 3, qRgb(255, 0, 0));     // red does not
    // QPixmap needs a living QGuiApplication, even though this test uses no form.
    const QImage greyed = GreyedPixmap(QPixmap::fromImage(picture)).toImage();
    EXPECT_EQ(greyed.pixel(1, 1), qRgb(128, 128, 128));
    EXPECT_EQ(greyed.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(greyed.pixel(0, 3)), 0);
    // The highlight of this pixel would fall at (4, 1), outside the four columns, so the case also
    // covers engraving at the right edge.
    EXPECT_EQ(greyed.pixel(3, 0), qRgb(128, 128, 128));
    EXPECT_EQ(qAlpha(greyed.pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(greyed.pixel(0, 0)), 0);
}

TEST_F(FormLayoutTest, EffectListHoldsTheSixEffectsAndCannotBeTypedIn) {
    // The order matters as much as the names: other tests pass the EFF_ constants to
    // setCurrentIndex, so each constant must be the index of the item that bears its name.
    const char* const items[] = {"EFF_NONE",        "EFF_KEYWAIT",      "EFF_LINE_KEYWAIT",
                                 "EFF_LINE_SCROLL", "EFF_CHAR_KEYWAIT", "EFF_CHAR_SCROLL"};
    ASSERT_EQ(Form1->cmbEffect->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Form1->cmbEffect->itemText(i), QString::fromLatin1(items[i]));
    EXPECT_FALSE(Form1->cmbEffect->isEditable());
}

TEST_F(FormLayoutTest, CheckBoxesCarryTheirCaptions) {
    EXPECT_EQ(Form1->chkShowKeyWaitChar->text(), QString::fromUtf8("入力待ちカーソルを表示"));
    EXPECT_EQ(Form1->chkEnterKeyWait->text(), QString::fromUtf8("改行ごとにキー入力を待つ"));
    EXPECT_EQ(Form1->chkShadow->text(), QString::fromUtf8("文字に影をつける"));
    EXPECT_EQ(Form1->chkLastKeyWait->text(), QString::fromUtf8("メッセージ表示後にキー入力を待つ"));
}

TEST_F(FormLayoutTest, MemoWrapsWordsAndShowsAVerticalScrollBar) {
    // Wrapping at the widget's width is display only and puts no line breaks into the text. It
    // also makes the horizontal scroll bar needless.
    EXPECT_EQ(Form1->memText->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(Form1->memText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Form1->memText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(Form1->memText->isReadOnly());
}

TEST_F(FormLayoutTest, TabOrderRunsFromTheMemoThroughTheOptions) {
    // The order is not simply top to bottom: chkEnterKeyWait comes before chkShowKeyWaitChar,
    // although it stands 16 pixels below it.
    QWidget* const order[] = {Form1->memText,         Form1->cmbEffect,
                              Form1->chkEnterKeyWait, Form1->chkShowKeyWaitChar,
                              Form1->chkShadow,       Form1->chkLastKeyWait};
    // Walk the focus chain from the memo, skipping what takes no focus.
    QWidget* w = Form1->memText;
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // The step comes before the test, otherwise w would stay on the stop just checked. The
        // chain also runs through inner widgets, such as the memo's scroll bars, which the parent
        // test passes over. It is a ring, so a missing stop leads on to a later one or back to the
        // memo.
        do {
            w = w->nextInFocusChain();
        } while (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(Form1) ||
                 w->focusProxy() != nullptr || w->parentWidget() != Form1);
        EXPECT_EQ(w, order[i]) << "stop " << i;
    }
}

} // namespace
