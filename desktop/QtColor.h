#pragma once
// Where colours meet Qt: for the platform itself and the program's widgets, never for the engine.
#include "platform/Colors.h"

#include <QColor>

// The colour that c is drawn in (system colours resolved, clNone as white).
QColor ToQColor(TColor c);
// The plain colour of c: 0x00BBGGRR.
TColor ToTColor(const QColor& c);
