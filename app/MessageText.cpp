#include "MessageText.h"

#include "platform/QtText.h"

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
    AnsiString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        text += QStringToAnsi(lines[i]);
        if (lines[i].isEmpty())
            text += " ";
        if (i < lines.size() - 1)
            text += "#";
    }
    return text;
}
