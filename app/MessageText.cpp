#include "MessageText.h"

#include "MessageLines.h"

#include "desktop/QtText.h"

QStringList MemoLines(const QString& plainText) {
    if (plainText.isEmpty())
        return {};
    // Paragraph and line separators reach us when the text was copied from a rich text editor;
    // both end a line in the memo just as a typed line break does.
    QString text = plainText;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

AnsiString BuildMessageText(const QStringList& lines) {
    std::vector<AnsiString> converted;
    converted.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines)
        converted.push_back(QStringToAnsi(line));
    return JoinMessageLines(converted);
}
