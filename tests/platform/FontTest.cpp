// Point sizes, pixel heights and the installed face a font resolves to.
#include "platform/FontResolver.h"
#include "desktop/QtFont.h"
#include "platform/SysUtils.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

// The heights and pixel sizes expected in the tests below are worked out for 96 dpi, so another
// value here explains failures there.
TEST(FontTest, OffscreenScreenReportsNinetySixDpi) {
    EXPECT_EQ(ScreenDpi(), 96);
}

TEST(FontTest, HeightFollowsSizeAtScreenDpi) {
    ASSERT_EQ(ScreenDpi(), 96);
    struct Case {
        int size, height;
    };
    // -(size * 96 / 72) rounded half away from zero.
    const Case cases[] = {{9, -12}, {11, -15}, {12, -16}, {10, -13}, {1, -1}, {0, 0}, {-9, 12}};
    // 11 points are 11 * 96 / 72 = 14.67 pixels, so the height is -15, while 10 points are 13.33
    // and give -13. A negative size turns the sign round: -9 gives 12.
    for (const auto& c : cases) {
        TFont f;
        f.Size = c.size;
        EXPECT_EQ(f.Height(), c.height) << c.size;
    }
}

TEST(FontTest, SetHeightSetsSizeAndSizeReadsBack) {
    TFont f;
    // The way back is size = pixels * 72 / 96. 12 pixels are exactly 9 points, but 15 pixels are
    // 11.25, so whole points lose the fraction and 11 is read back.
    f.SetHeight(-12);
    EXPECT_EQ(f.Size, 9);
    f.SetHeight(-15);
    EXPECT_EQ(f.Size, 11);
    f.Size = 23;
    EXPECT_EQ(f.Size, 23);
}

TEST(FontTest, NewFontIsTheDefaultGothicAtNinePoints) {
    const TFont f;
    EXPECT_EQ(f.Name, DefaultFontName);
    EXPECT_EQ(f.Size, 9);
    EXPECT_TRUE(f.Style.Empty());
    EXPECT_EQ(f.Color, clWindowText);
}

TEST(FontTest, AssignCopiesEverything) {
    TFont a, b;
    a.Size = 20;
    a.Style = fsBold;
    a.Color = clRed;
    b.Assign(a);
    EXPECT_TRUE(a == b);
    // Only the style differs after the Assign, so the inequality shows that the style counts when
    // fonts are compared.
    b.Style = TFontStyles() << fsItalic;
    EXPECT_FALSE(a == b);
}

TEST(FontTest, StylesAreSetsAssignedWhole) {
    TFontStyles s;
    s << fsBold << fsItalic;
    EXPECT_TRUE(s.Contains(fsBold));
    EXPECT_TRUE(s.Contains(fsItalic));
    // Assigning one style replaces the whole set, so bold goes although nothing removed it by
    // name; adding to the set takes the << operator.
    s = fsItalic;
    EXPECT_FALSE(s.Contains(fsBold));
    s >> fsItalic;
    EXPECT_TRUE(s.Empty());
}

TEST(FontResolverTest, JapaneseFacesResolveToInstalledIpaFonts) {
    struct Case {
        const char* face;
        const char* installed;
    };
    const Case cases[] = {{"ＭＳ Ｐゴシック", "IPAPGothic"},
                          {"ＭＳ ゴシック", "IPAGothic"},
                          {"ＭＳ Ｐ明朝", "IPAPMincho"},
                          {"ＭＳ 明朝", "IPAMincho"}};
    for (const auto& c : cases) {
        TFont f;
        f.Name = Utf8ToAnsi(c.face);
        // QFontInfo tells which family Qt really matched. The QFont's own family() would only give
        // back the name that was asked for, installed or not.
        EXPECT_EQ(QFontInfo(ToQFont(f)).family(), QString::fromLatin1(c.installed)) << c.face;
    }
    // Widgets that name the face themselves get the same font through the substitution.
    InstallFontSubstitutions();
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8("ＭＳ Ｐゴシック"))).family(),
              QStringLiteral("IPAPGothic"));
}

TEST(FontResolverTest, ScreenDpiIsNinetySixUntilTheDesktopReportsItsScreen) {
    ASSERT_EQ(ScreenDpi(), 96);
    TFont f;
    f.Size = 9;
    SetScreenDpi(144);
    EXPECT_EQ(ScreenDpi(), 144);
    // 9 points at 144 dpi are 9 * 144 / 72 = 18 pixels.
    EXPECT_EQ(FontPixels(f), 18);
    SetScreenDpi(0); // no screen reported: ignored
    EXPECT_EQ(ScreenDpi(), 144);
    // The setting outlives this test, and others assert 96 dpi at their start, so it has to be put
    // back whatever was found above.
    SetScreenDpi(96);
    EXPECT_EQ(FontPixels(f), 12);
}

TEST(FontResolverTest, FacesResolveToWhatTheToolkitPicks) {
    struct Case {
        const char* face;
        TFontStyles style;
    };
    const Case cases[] = {
        {"ＭＳ Ｐゴシック", TFontStyles()},
        {"ＭＳ ゴシック", fsBold},
        {"ＭＳ Ｐ明朝", fsItalic},
        {"ＭＳ 明朝", TFontStyles()},
        {"DejaVu Sans", fsBold},
        {"DejaVu Serif", TFontStyles(fsBold) << fsItalic},
        {"No Such Face", TFontStyles()},
        {"No Such Face", fsItalic},
    };
    // The comparison covers the family and that some file was found, not the file itself. The
    // unknown names matter most: both ways must fall back to the same family.
    for (const Case& c : cases) {
        TFont f;
        f.Name = Utf8ToAnsi(c.face);
        f.Style = c.style;
        const ResolvedFace r = ResolveFace(f);
        const QFontInfo toolkit(ToQFont(f));
        EXPECT_EQ(QString::fromStdString(r.family), toolkit.family()) << c.face;
        EXPECT_FALSE(r.file.empty()) << c.face;
    }
}

TEST(FontResolverTest, StylesAFamilyLacksAreMadeUp) {
    TFont f; // the default face: one regular face only
    f.Style = TFontStyles(fsBold) << fsItalic;
    const ResolvedFace made = ResolveFace(f);
    EXPECT_TRUE(made.syntheticBold);
    EXPECT_TRUE(made.syntheticOblique);
    // Both styles are made from the regular face's own file, so the two flags are all that tells a
    // drawer to embolden and slant it.
    EXPECT_EQ(made.file, ResolveFace(TFont()).file);
    TFont dejaVu;
    dejaVu.Name = "DejaVu Sans";
    dejaVu.Style = TFontStyles(fsBold) << fsItalic;
    // DejaVu Sans brings a face for bold and slanted together, so neither flag is set and its file
    // is not the regular one.
    const ResolvedFace own = ResolveFace(dejaVu);
    EXPECT_FALSE(own.syntheticBold);
    EXPECT_FALSE(own.syntheticOblique);
    dejaVu.Style = TFontStyles();
    EXPECT_NE(own.file, ResolveFace(dejaVu).file);
}

TEST(FontResolverTest, PixelSizeFollowsPointsAndIsClamped) {
    struct Case {
        int size, pixels;
    };
    // Size 0 gives the 12 pixels of the default 9 points, and a negative size counts by its
    // magnitude. The last case is the lowest int, whose magnitude does not fit an int, so negating
    // it as one would overflow; it must still end at the upper limit. It is written as a
    // subtraction because 2147483648 is no int literal.
    const Case cases[] = {{9, 12},
                          {11, 15},
                          {0, 12},
                          {-9, 12},
                          {1, 1},
                          {100000, MaxFontPixels},
                          {-2147483647 - 1, MaxFontPixels}};
    for (const auto& c : cases) {
        TFont f;
        f.Size = c.size;
        EXPECT_EQ(ToQFont(f).pixelSize(), c.pixels) << c.size;
    }
}

TEST(FontResolverTest, StyleAndRenderingOptions) {
    TFont f;
    f.Style = TFontStyles() << fsBold << fsItalic;
    const QFont q = ToQFont(f);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.italic());
    // The strategy is a set of flags, so the one bit is tested and others may be set beside it.
    EXPECT_TRUE(q.styleStrategy() & QFont::NoAntialias);
    EXPECT_EQ(q.hintingPreference(), QFont::PreferFullHinting);
}

TEST(MulDivTest, RoundsHalfAwayFromZero) {
    EXPECT_EQ(MulDiv(9, 96, 72), 12);
    EXPECT_EQ(MulDiv(11, 96, 72), 15);   // 14.67
    EXPECT_EQ(MulDiv(-11, 96, 72), -15); // -14.67
    EXPECT_EQ(MulDiv(3, 1, 2), 2);       // 1.5
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    // A zero divisor and a quotient too large for an int (2147483647 * 96 / 72 is about
    // 2863311529) both give -1. A caller cannot tell that from a true result of -1.
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
    EXPECT_EQ(MulDiv(2147483647, 96, 72), -1);
}

} // namespace
