#pragma once
// Fonts and text drawing need a Qt GUI application object. Hosts that have one (any Qt program)
// keep theirs; for hosts without Qt this creates one on the offscreen platform, which needs no
// display, and keeps it to the end of the process. Call from the thread that draws.
void EnsureGuiApplication();
