// msgrender: plays a message file headless and writes a PNG at every stop. See --help.
#include "tools/MessageFile.h"
#include "tools/RenderOptions.h"
#include "tools/Renderer.h"

#include <QApplication>
#include <QChar>
#include <QString>
#include <cstdio>
#include <exception>

namespace {

// The exit status of a message that was played to its end with characters drawn as '?'.
constexpr int ExitCharactersReplaced = 3;

// Qt's warnings are about the machine (no runtime folder, no session bus), not the message; they
// would break the promise of one line per error. Critical and fatal messages still come through.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "msgrender: Qt: %s\n", text.toLocal8Bit().constData());
}

// Whether a character shows as itself between quotes: a letter, number, punctuation or symbol.
// Separators, controls and marks would break the line, vanish or merge with the quote.
bool showsByItself(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return false;
    default:
        return true;
    }
}

// One line per character that became '?', where a compiler would put it; the character itself
// too when it shows by itself.
void reportUnheld(const DecodedMessage& message, const RenderOptions& options) {
    const std::string name = messageFileName(options.messageFile);
    for (const UnheldCharacter& c : message.unheld) {
        const std::string shown =
            showsByItself(c.codePoint)
                ? "'" + QString::fromUcs4(&c.codePoint, 1).toStdString() + "' "
                : std::string();
        std::fprintf(stderr, "msgrender: %s:%d:%d: %s(%s) has no Shift-JIS form; drawn as '?'\n",
                     name.c_str(), c.line, c.column, shown.c_str(),
                     CodePointName(c.codePoint).c_str());
    }
    if (!message.unheld.empty() && options.encoding == MessageEncoding::Auto)
        std::fprintf(stderr,
                     "msgrender: %s was read as UTF-8, which is a guess; --encoding shift-jis "
                     "reads it as Shift-JIS\n",
                     name.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    RenderOptions options;
    const ParseResult parsed = parseArguments(args, options);
    if (parsed.outcome == ParseOutcome::Help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == ParseOutcome::Error) {
        std::fprintf(stderr, "msgrender: %s (see msgrender --help)\n", parsed.error.c_str());
        return 2;
    }

    // Nothing is ever shown, so no display is needed; the offscreen platform also keeps the
    // pictures the same on every machine (96 DPI). A platform chosen by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!options.verbose)
        qInstallMessageHandler(keepQtQuiet);
    // Qt reads its own options from the arguments; ours must not reach it.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    try {
        const DecodedMessage message = readMessageFile(options.messageFile, options.encoding);
        reportUnheld(message, options);
        const RenderResult result = renderMessage(message.text, options);
        if (!options.quiet)
            for (const std::string& picture : result.pictures)
                std::printf("%s\n", picture.c_str());
        return message.unheld.empty() ? 0 : ExitCharactersReplaced;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "msgrender: %s\n", e.what());
        return 2;
    } catch (const RenderError& e) {
        std::fprintf(stderr, "msgrender: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "msgrender: unexpected failure: %s\n", e.what());
        return 1;
    }
}
