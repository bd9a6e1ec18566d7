#include "FontFiles.h"

#include "QtGuiSession.h"
#include "SysUtils.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>
#include <map>
#include <mutex>

AnsiString AddFontFile(const std::string& path) {
    static std::map<std::string, AnsiString> loaded;
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto it = loaded.find(path); it != loaded.end())
        return it->second;

    const QString file = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    if (!QFile::exists(file))
        throw EFOpenError(Utf8ToAnsi("ﾌｧｲﾙ ") + Utf8ToAnsi(path) + Utf8ToAnsi(" は開けません"));
    EnsureQtGui();
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families =
        id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw Exception(Utf8ToAnsi(path + ": no font face in this file"));
    const QByteArray family = families.first().toUtf8();
    const AnsiString name = Utf8ToAnsi(std::string_view(family.constData(), family.size()));
    loaded.emplace(path, name);
    return name;
}
