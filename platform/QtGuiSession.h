#pragma once
// FIXME: goes with the FreeType renderer. Qt measures and draws text only inside a Qt GUI
// application object. A Qt host has made its own; for a host without Qt (a game, msgrender)
// the platform makes one here on Qt's offscreen platform, which needs no display and gives
// 96 DPI everywhere, whatever the host's environment asks for, and keeps it until the process
// ends. The host sees nothing else of it: its locale is put back as it was, no environment
// variable is set, and Qt's own warnings (about the machine, not the text) are not printed;
// Qt's critical and fatal messages still reach standard error.
//
// Internal to the platform layer: call before the first use of a Qt font, from the thread that
// draws.
void EnsureQtGui();
