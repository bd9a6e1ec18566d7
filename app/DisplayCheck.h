#pragma once
// Whether the program has somewhere to open its window, asked before Qt is started: Qt itself
// would abort with a long message about platform plugins.

// True when QT_QPA_PLATFORM names a platform to use, WAYLAND_DISPLAY is set, or DISPLAY names
// an X display that is there (a local one whose socket exists, or a remote one).
bool DisplayAvailable();

// The one line (with its line break) that the program prints when there is no display.
const char* NoDisplayMessage();
