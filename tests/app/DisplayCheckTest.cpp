// Start-up without a display: one clear line and a non-zero exit, before Qt is started.
#include "app/DisplayCheck.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sets or removes environment variables for the life of the object, restoring them after.
class EnvironmentOverride {
public:
    // The old value is saved before the change; a null value removes the variable instead of
    // setting it.
    void set(const char* name, const char* value) {
        remember(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentOverride() {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }

private:
    void remember(const char* name) {
        // A null array records that the variable was not set, which the destructor tells apart
        // from one set to an empty value.
        saved_.emplace_back(QByteArray(name),
                            qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    }
    std::vector<std::pair<QByteArray, QByteArray>> saved_;
};

struct DisplayCase {
    const char* display;
    const char* wayland;
    const char* platform;
    bool available;
};

class DisplayCheckTest : public ::testing::TestWithParam<DisplayCase> {};

// Each case sets or removes all three variables, so the display of the machine running the tests
// cannot decide the result.
TEST_P(DisplayCheckTest, KnowsWhetherThereIsADisplay) {
    const DisplayCase& c = GetParam();
    EnvironmentOverride env;
    env.set("DISPLAY", c.display);
    env.set("WAYLAND_DISPLAY", c.wayland);
    env.set("QT_QPA_PLATFORM", c.platform);
    EXPECT_EQ(DisplayAvailable(), c.available);
}

// A display on this machine counts only with its socket, hence a number as high as 987; one on
// another host is expected to count although the test sets up no such host.
INSTANTIATE_TEST_SUITE_P(Environments, DisplayCheckTest,
                         ::testing::Values(DisplayCase{nullptr, nullptr, nullptr, false},
                                           DisplayCase{"", "", "", false},
                                           // No server has this display's socket.
                                           DisplayCase{":987", nullptr, nullptr, false},
                                           DisplayCase{"unix:987.0", nullptr, nullptr, false},
                                           DisplayCase{"otherhost:0", nullptr, nullptr, true},
                                           DisplayCase{nullptr, "wayland-0", nullptr, true},
                                           DisplayCase{nullptr, nullptr, "offscreen", true}));

TEST(DisplayCheckSocketTest, ALocalDisplayWithItsSocketIsThere) {
    const char* path = "/tmp/.X11-unix/X986";
    // The bind below creates the socket file but not its directory, and fails if a file from an
    // earlier run is still at the path.
    QDir().mkpath(QStringLiteral("/tmp/.X11-unix"));
    ::unlink(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        GTEST_SKIP() << "cannot make " << path;
    }
    // Closing a bound socket leaves its file behind, so the path is unlinked as well.
    const auto cleanUp = [&] {
        ::close(fd);
        ::unlink(path);
    };
    EnvironmentOverride env;
    env.set("DISPLAY", ":986");
    env.set("WAYLAND_DISPLAY", nullptr);
    env.set("QT_QPA_PLATFORM", nullptr);
    // The socket is bound but does not listen, so a connection would be refused: its presence must
    // be enough. EXPECT, unlike ASSERT, still lets a failing test reach cleanUp.
    EXPECT_TRUE(DisplayAvailable());
    cleanUp();
}

TEST(NoDisplayMessageTest, IsOneLineThatSaysHowToGetADisplay) {
    const QString message = QString::fromUtf8(NoDisplayMessage());
    // Ending in a newline and holding just one means that no line break stands inside the text.
    EXPECT_TRUE(message.endsWith('\n'));
    EXPECT_EQ(message.count('\n'), 1);
    EXPECT_TRUE(message.contains("xvfb-run"));
    EXPECT_TRUE(message.contains("QT_QPA_PLATFORM=offscreen"));
}

TEST(NoDisplayMessageTest, TheProgramPrintsItAndFailsWithoutADisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(MSG3TEST_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    // A crash can leave a non-zero code too, so the exit must also be a normal one.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    // The whole of standard error is compared, so an extra line from Qt would fail the test.
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()),
              QString::fromUtf8(NoDisplayMessage()));
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

} // namespace
