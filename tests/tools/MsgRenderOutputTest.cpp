// What msgrender leaves where it writes: when a write really fails (a file size limit, a full
// disk), one line with the file and the reason, exit status 1, and no file that looks written
// but is not; a name that is a symbolic link replaced, never followed; --verbose.
#include "CliSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every name in folder, hidden ones included, sorted.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contentsOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sample over the background: each picture is larger than the one before, as more of the
// text has appeared on a picture that compresses badly.
QStringList sampleOverTheBackground() {
    return {"-p", MSGRENDER_BACKGROUND, MSGRENDER_SAMPLE};
}

// A limit between the sizes of the first two pictures: the first is written whole and the
// second fails part of the way through, as on a disk that fills up.
TEST(MsgRenderOutput, AWriteCutShortByAFileSizeLimitStopsWithTheReason) {
    QTemporaryDir dir;
    const QString reference = dir.filePath("reference");
    ASSERT_EQ(runMsgRender(QStringList{"-q", "-o", reference} + sampleOverTheBackground()).exitCode,
              0);
    const qint64 first = QFileInfo(reference + "/out-0001.png").size();
    const qint64 second = QFileInfo(reference + "/out-0002.png").size();
    ASSERT_GT(second, first + 2) << "the test needs a second picture larger than the first";

    const QString out = dir.filePath("out");
    const Outcome r = runMsgRenderWithFileSizeLimit(
        QStringList{"-o", out} + sampleOverTheBackground(), (first + second) / 2);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "msgrender: cannot write picture '" + out + "/out-0002.png': File too large\n");
    // The first picture, whole; nothing of the second, not even under a hidden name.
    EXPECT_EQ(namesIn(out), QStringList{"out-0001.png"});
    EXPECT_EQ(contentsOf(out + "/out-0001.png"), contentsOf(reference + "/out-0001.png"));
}

TEST(MsgRenderOutput, AnAnimationCutShortByAFileSizeLimitStopsWithTheReason) {
    QTemporaryDir dir;
    const QString reference = dir.filePath("reference.webp");
    ASSERT_EQ(runMsgRender(QStringList{"-q", "--animate", reference} + sampleOverTheBackground())
                  .exitCode,
              0);
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString webp = out + "/a.webp";
    const Outcome r =
        runMsgRenderWithFileSizeLimit(QStringList{"--animate", webp} + sampleOverTheBackground(),
                                      QFileInfo(reference).size() / 2);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "msgrender: cannot write animation '" + webp + "': File too large\n");
    EXPECT_TRUE(namesIn(out).isEmpty()) << namesIn(out).join(' ').toStdString();
}

// Runs script with /bin/sh in a mount namespace of its own, where it may mount a file system
// that goes away with it on the folder $1; "$MSGRENDER" names the program and $1... are args.
// Through a user namespace for an unprivileged user, or directly for root. Where neither can
// mount a file system on $1: exit status -2, and why.
Outcome runInMountNamespace(const QString& script, const QStringList& args) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        return {-2, {}, QStringLiteral("no unshare program")};
    Outcome outcome{-2, {}, {}};
    for (const QStringList& how :
         {QStringList{"--user", "--map-root-user", "--mount"}, QStringList{"--mount"}}) {
        // Whether this kind of namespace can be made here, and a small disk mounted in it.
        QProcess probe;
        probe.start(unshare,
                    how + QStringList{"/bin/sh", "-c", "mount -t tmpfs tmpfs \"$1\"", "sh"} + args);
        if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            outcome.err += QString::fromUtf8(probe.readAllStandardError());
            continue;
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MSGRENDER"), QStringLiteral(MSGRENDER_PATH));
        p.setProcessEnvironment(env);
        p.start(unshare, how + QStringList{"/bin/sh", "-c", script, "sh"} + args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    return outcome;
}

// A disk that is really full: a 64 KiB tmpfs in a mount namespace of the test's own. Where the
// system allows no such namespace, the test is skipped and says why; the file size limits
// above make writes fail everywhere.
TEST(MsgRenderOutput, AFullDiskStopsWithTheReasonAndLeavesOnlyWholePictures) {
    QTemporaryDir dir;
    const QString disk = dir.filePath("disk");
    const QString kept = dir.filePath("kept");
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QDir().mkpath(kept));
    // Over the background each picture takes tens of KiB: a few fill the disk.
    const QString message = writeFile(dir, "m.txt", QByteArray("A<KEY>").repeated(12));
    // The disk goes with the namespace, so what it holds is copied out first.
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 99\n"
                       "\"$MSGRENDER\" -q -p \"$2\" -o \"$1\" \"$3\"; status=$?\n"
                       "cp -a \"$1\"/. \"$4\"/ || exit 98\n"
                       "exit $status\n");
    const Outcome r =
        runInMountNamespace(script, {disk, QStringLiteral(MSGRENDER_BACKGROUND), message, kept});
    if (r.exitCode == -2)
        GTEST_SKIP() << "no mount namespace can be made here: " << r.err.toStdString();
    ASSERT_NE(r.exitCode, 99) << r.err.toStdString();
    ASSERT_NE(r.exitCode, 98) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    const QStringList names = namesIn(kept);
    ASSERT_FALSE(names.isEmpty()) << "not even one picture fitted";
    ASSERT_LT(names.size(), 13) << "the disk did not fill";
    // The pictures before the failing one, each whole; the failing one named, and absent.
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i], QStringLiteral("out-%1.png").arg(i + 1, 4, 10, QLatin1Char('0')));
        const QImage picture(kept + "/" + names[i]);
        EXPECT_EQ(picture.size(), QSize(409, 217)) << names[i].toStdString();
    }
    const QString failed =
        QStringLiteral("out-%1.png").arg(names.size() + 1, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(r.err, "msgrender: cannot write picture '" + disk + "/" + failed +
                         "': No space left on device\n");
}

// What the output's name is before the run; the run must leave a file of its own there and
// the link's target as it was.
struct LinkCase {
    const char* name;
    bool animation;
    bool dangling; // the link points at nothing
};

const LinkCase linkCases[] = {
    {"a picture's name linked to a file", false, false},
    {"a picture's name linked to nothing", false, true},
    {"the animation's name linked to a file", true, false},
    {"the animation's name linked to nothing", true, true},
};

class MsgRenderLink : public ::testing::TestWithParam<int> {};

TEST_P(MsgRenderLink, ANameThatIsASymbolicLinkIsReplacedNotFollowed) {
    const LinkCase& c = linkCases[GetParam()];
    QTemporaryDir dir;
    const QString message = writeFile(dir, "m.txt", "A");
    const QString target = dir.filePath(c.dangling ? "elsewhere/x" : "victim");
    if (!c.dangling)
        writeFile(dir, "victim", "victim");
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString name = out + (c.animation ? "/a.webp" : "/out-0001.png");
    ASSERT_TRUE(QFile::link(target, name));
    const Outcome r = runMsgRender(c.animation ? QStringList{"-q", "--animate", name, message}
                                               : QStringList{"-q", "-o", out, message});
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err.toStdString();
    const QFileInfo written(name);
    EXPECT_FALSE(written.isSymLink()) << c.name;
    EXPECT_TRUE(written.isFile()) << c.name;
    EXPECT_GT(written.size(), 0) << c.name;
    if (c.dangling) {
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("elsewhere"))) << c.name;
    } else {
        EXPECT_EQ(contentsOf(target), "victim") << c.name;
    }
    if (!c.animation) {
        EXPECT_EQ(QImage(name).size(), QSize(409, 217)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, MsgRenderLink,
                         ::testing::Range(0, static_cast<int>(std::size(linkCases))));

TEST(MsgRenderOutput, VerboseSaysHowTheFileWasReadAndWhatWasWritten) {
    QTemporaryDir dir;
    const QString message = writeFile(dir, "m.txt", "A<KEY>B\n");
    const QString out = dir.filePath("out");
    const Outcome pictures = runMsgRender({"-q", "-v", "-o", out, message});
    EXPECT_EQ(pictures.exitCode, 0);
    EXPECT_EQ(pictures.err, "msgrender: " + message +
                                ": read as UTF-8 (guessed from its bytes)\n"
                                "msgrender: 2 pictures written in " +
                                out + "\n");
    const QString webp = dir.filePath("a.webp");
    const Outcome animation = runMsgRender({"-q", "--verbose", "--encoding", "shift-jis",
                                            "--key-hold", "0.5s", "--animate", webp, message});
    EXPECT_EQ(animation.exitCode, 0);
    EXPECT_TRUE(animation.err.startsWith("msgrender: " + message +
                                         ": read as Shift-JIS (as --encoding says)\n"
                                         "msgrender: " +
                                         webp + ": "))
        << animation.err.toStdString();
    EXPECT_TRUE(animation.err.endsWith(" ms\n")) << animation.err.toStdString();
    // Without it, a run that goes well says nothing on standard error.
    EXPECT_TRUE(runMsgRender({"-q", "-o", out, message}).err.isEmpty());
}

} // namespace
