/*
 * Rounds the primary screen's vertical logical DPI and sets it for fonts, with 96 as the fallback.
 */
#include "ScreenDpi.h"

#include "platform/FontResolver.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

void UseScreenDpi() {
    const QScreen* screen =
        QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    const long dpi = screen ? std::lround(screen->logicalDotsPerInchY()) : 0;
    SetScreenDpi(dpi > 0 ? static_cast<int>(dpi) : 96);
}
