#include "QtFont.h"

#include "QtText.h"
#include "platform/FontResolver.h"

void InstallFontSubstitutions() {
    static const bool installed = [] {
        for (const FaceSubstitution& s : FaceSubstitutions())
            QFont::insertSubstitution(QString::fromUtf8(s.face), QString::fromLatin1(s.installed));
        return true;
    }();
    (void)installed;
}

QFont ToQFont(const TFont& f) {
    InstallFontSubstitutions();
    const QString name = AnsiToQString(f.Name);
    const std::string installed = InstalledFamily(name.toStdString());
    QFont font(installed.empty() ? name : QString::fromStdString(installed));
    font.setPixelSize(FontPixels(f));
    font.setBold(f.Style.Contains(fsBold));
    font.setItalic(f.Style.Contains(fsItalic));
    font.setUnderline(f.Style.Contains(fsUnderline));
    font.setStrikeOut(f.Style.Contains(fsStrikeOut));
    // Whole-pixel advances and one-bit glyphs: what is measured is what is drawn, and the
    // scroll's AND/OR composition of text planes stays exact.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    // Text is placed by the plain advances of its characters, so a run measures the same
    // whether it is measured whole or in pieces.
    font.setKerning(false);
    return font;
}
