#pragma once
// Point sizes become pixels at the screen's resolution on a desktop.

// Hands the primary screen's logical DPI to the platform's fonts (96 where there is no screen
// or it reports none). Call once the QApplication exists and before any font is measured.
void UseScreenDpi();
