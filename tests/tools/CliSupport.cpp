#include "CliSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

Outcome finish(QProcess& p) {
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

Outcome runMsgRender(const QStringList& args, const QString& input) {
    QProcess p;
    if (!input.isEmpty())
        p.setStandardInputFile(input);
    p.start(QStringLiteral(MSGRENDER_PATH), args);
    return finish(p);
}

Outcome runShell(const QString& commandLine) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MSGRENDER"), QStringLiteral(MSGRENDER_PATH));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
    return finish(p);
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

int lineCount(const QString& text) {
    return static_cast<int>(text.count(QLatin1Char('\n')));
}

QStringList picturesBelow(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.png")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

QByteArray bitmapHeaders(int width, int height, int bitCount, int compression) {
    QByteArray b;
    const auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    b.append("BM");
    put(14 + 40, 4); // the file's size: the headers alone
    put(0, 4);
    put(14 + 40, 4); // where the pixels would begin
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(bitCount), 2);
    put(static_cast<std::uint32_t>(compression), 4);
    b.append(QByteArray(20, '\0')); // image size, resolution, colours
    return b;
}
