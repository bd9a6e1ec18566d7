// The msgrender program as a user runs it: its exit status, its one-line errors, its pictures.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(MSGRENDER_PATH), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

int lines(const QString& text) {
    return static_cast<int>(text.count(QLatin1Char('\n')));
}

TEST(MsgRenderCli, WritesAPictureAtEveryStop) {
    QTemporaryDir dir;
    const QString message = writeFile(dir, "m.txt", "A<KEY>B<KEY>C\n");
    const QString out = dir.filePath("shots");
    const Outcome r = run({"--last-key-wait", "-o", out, message});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QStringList pictures = QDir(out).entryList({"*.png"}, QDir::Files, QDir::Name);
    EXPECT_EQ(pictures, QStringList({"out-0001.png", "out-0002.png", "out-0003.png"}));
    EXPECT_EQ(lines(r.out), 3);
}

TEST(MsgRenderCli, MissingFileIsOneLineAndFails) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.txt");
    const Outcome r = run({"-o", dir.path(), missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("msgrender: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.png"}, QDir::Files).isEmpty());
}

TEST(MsgRenderCli, ColourErrorIsOneLineAndFails) {
    QTemporaryDir dir;
    const QString message = writeFile(dir, "m.txt", "<clFoo>");
    const Outcome r = run({"-o", dir.path(), message});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("'clFoo' は整数ではありません")))
        << r.err.toStdString();
}

TEST(MsgRenderCli, BadPictureIsOneLineAndFails) {
    QTemporaryDir dir;
    const QString message = writeFile(dir, "m.txt", "A");
    const QString picture = writeFile(dir, "back.bmp", "BM but not really");
    const Outcome r = run({"-p", picture, "-o", dir.path(), message});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("back.bmp")) << r.err.toStdString();
}

TEST(MsgRenderCli, HelpListsTheOptions) {
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--effect", "--box", "--enter-key-wait", "--last-key-wait",
                               "--no-cursor", "--shadow", "--shadow-color", "--picture", "--size"})
        EXPECT_TRUE(r.out.contains(QLatin1String(option))) << option;
}

TEST(MsgRenderCli, WrongCommandLineFailsWithUsageStatus) {
    const Outcome r = run({"--effect", "9", "m.txt"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lines(r.err), 1) << r.err.toStdString();
}

TEST(MsgRenderCli, ReadsShiftJisFiles) {
    QTemporaryDir dir;
    // "あいう" in Shift-JIS, which is no valid UTF-8.
    const QString message = writeFile(dir, "sjis.txt", "\x82\xA0\x82\xA2\x82\xA4<KEY>");
    const Outcome r = run({"-o", dir.path(), message});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(lines(r.out), 2);
}

} // namespace
