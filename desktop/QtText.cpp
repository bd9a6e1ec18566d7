/*
 * Converts between Shift-JIS bytes and Qt's UTF-16 strings, passing through UTF-8 on the way back.
 */
#include "QtText.h"

#include "platform/ShiftJisCodec.h"
#include "platform/SysUtils.h"

QString AnsiToQString(const char* bytes, int length) {
    if (!bytes || length <= 0)
        return QString();
    // Room for one unit per byte: four bytes holding two kanji decode to two units, and truncate
    // drops the rest.
    QString result(length, Qt::Uninitialized);
    const std::size_t n = DecodeShiftJis(std::string_view(bytes, static_cast<std::size_t>(length)),
                                         reinterpret_cast<char16_t*>(result.data()));
    result.truncate(static_cast<qsizetype>(n));
    return result;
}

QString AnsiToQString(const AnsiString& s) {
    return AnsiToQString(s.data(), s.Length());
}

AnsiString QStringToAnsi(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
