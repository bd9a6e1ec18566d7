#pragma once
// Qt's own texts in the program's language: the buttons and captions of the colour dialog and
// the memo's context menu are Japanese like the rest of the windows.
class QTranslator;

// Loads Qt's Japanese texts into translator and installs it in the application. Returns false,
// changing nothing, when the installed Qt has no Japanese texts.
bool InstallJapaneseQtTexts(QTranslator& translator);
