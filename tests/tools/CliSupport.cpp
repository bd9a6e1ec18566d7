/*
 * Runs msgrender, directly or through a shell, and builds and inspects the files around such a
 * run. The run functions each set up a QProcess and start it; finish then waits for the end and
 * packs exit code and both outputs into an Outcome. Whatever shapes the child (input file, limits,
 * environment) has to be set before start. The other helpers share no state and work on text,
 * folders or bytes.
 */
#include "CliSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Expects a process already started. EXPECT is used because ASSERT needs a function returning
// void; a wait beyond 120000 ms (two minutes) is recorded as a failure.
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

Outcome runMsgRenderWithFileSizeLimit(const QStringList& args, long long bytes) {
    QProcess p;
    // Runs in the child between fork and exec: only calls that are safe there. The ignored
    // signal stays ignored across exec, so the write returns an error instead of ending it.
    p.setChildProcessModifier([bytes] {
        // The hard limit falls with the soft one, so the child can't simply raise it again. The
        // test process keeps its own limits.
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    p.start(QStringLiteral(MSGRENDER_PATH), args);
    return finish(p);
}

Outcome runShell(const QString& commandLine) {
    QProcess p;
    // Starts from the inherited environment because setProcessEnvironment replaces all of it, PATH
    // included.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MSGRENDER"), QStringLiteral(MSGRENDER_PATH));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
    return finish(p);
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    // Leaving the function closes and flushes f, so the file is complete when the caller uses the
    // path.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QStringList namedAs(const QStringList& lines, const QString& file) {
    QStringList named;
    for (const QString& line : lines)
        named << QString(line).replace(QStringLiteral("FILE"), file);
    return named;
}

QStringList linesOf(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A last line without a line break isn't counted: "a\nb" gives 1, where linesOf gives two entries.
int lineCount(const QString& text) {
    return static_cast<int>(text.count(QLatin1Char('\n')));
}

QStringList picturesBelow(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.png")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order; sorting lets callers compare against a fixed list.
    found.sort();
    return found;
}

QByteArray pictureHoldingAStream(int compression) {
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::white);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    EXPECT_TRUE(small.save(&file, "BMP"));
    // Six bytes replace six, so later offsets hold. For 5 they become 00 00 05 00 00 00, the
    // compression being little-endian; the pixel bytes stay as saved.
    QByteArray bytes = file.data();
    // The information header's bit count (0: the stream says) and compression.
    bytes.replace(28, 6,
                  QByteArray("\0\0", 2) + static_cast<char>(compression) + QByteArray(3, '\0'));
    return bytes;
}
