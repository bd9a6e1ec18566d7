// A canvas finds its face again by the font name's stamp: a name set (even to the bytes it
// had) gets a new stamp, a copied font keeps its stamp, and whatever the stamps, the canvas
// measures in the face the name names.
#include "platform/Canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(FontNameTest, SettingANameGivesANewStampAndCopyingKeepsIt) {
    TFont a;
    TFont b = a;
    EXPECT_EQ(a.Name.Stamp(), b.Name.Stamp());
    b.Name = a.Name.Text();
    EXPECT_NE(a.Name.Stamp(), b.Name.Stamp());
    // Equal names are equal fonts, stamps or not.
    EXPECT_TRUE(a == b);
    b.Name = AnsiString("DejaVu Sans Mono");
    EXPECT_FALSE(a == b);
    a.Assign(b);
    EXPECT_EQ(a.Name.Stamp(), b.Name.Stamp());
    EXPECT_TRUE(a.Name == AnsiString("DejaVu Sans Mono"));
}

TEST(FontNameTest, TheCanvasMeasuresInTheFaceTheNameNames) {
    // Widths measured in each face by a canvas of its own, which has seen no other face.
    auto widthIn = [](const AnsiString& face) {
        TCanvas canvas(nullptr);
        canvas.Font->Size = 20;
        canvas.Font->Name = face;
        return canvas.TextWidth("iiii");
    };
    const AnsiString mono("DejaVu Sans Mono");
    const int monoWidth = widthIn(mono);
    const int defaultWidth = widthIn(DefaultFontName);
    ASSERT_NE(monoWidth, defaultWidth);

    TCanvas canvas(nullptr);
    canvas.Font->Size = 20;
    EXPECT_EQ(canvas.TextWidth("iiii"), defaultWidth);
    canvas.Font->Name = mono;
    EXPECT_EQ(canvas.TextWidth("iiii"), monoWidth);
    // The same bytes again, and a font put back by Assign, as a layout and a run swap theirs.
    canvas.Font->Name = mono;
    EXPECT_EQ(canvas.TextWidth("iiii"), monoWidth);
    TFont saved;
    saved.Size = 20;
    canvas.Font->Assign(saved);
    EXPECT_EQ(canvas.TextWidth("iiii"), defaultWidth);
    TFont other = *canvas.Font;
    other.Name = mono;
    canvas.Font->Assign(other);
    EXPECT_EQ(canvas.TextWidth("iiii"), monoWidth);
}

} // namespace
