#include "FormFonts.h"

#include "desktop/QtFont.h"

#include <QFont>
#include <QWidget>

void SetFormFont(QWidget* widget, int pixels) {
    // The face has to resolve for widgets as it does for the engine's canvas.
    InstallFontSubstitutions();
    QFont font = widget->font();
    font.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック")});
    font.setPixelSize(pixels);
    widget->setFont(font);
}
