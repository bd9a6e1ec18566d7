// Start-up without a display: one clear line and a non-zero exit, before Qt is started.
#include "app/DisplayCheck.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Sets or removes environment variables for the life of the object, restoring them after.
class EnvironmentOverride {
public:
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

TEST_P(DisplayCheckTest, KnowsWhetherThereIsADisplay) {
    const DisplayCase& c = GetParam();
    EnvironmentOverride env;
    env.set("DISPLAY", c.display);
    env.set("WAYLAND_DISPLAY", c.wayland);
    env.set("QT_QPA_PLATFORM", c.platform);
    EXPECT_EQ(DisplayAvailable(), c.available);
}

INSTANTIATE_TEST_SUITE_P(Environments, DisplayCheckTest,
                         ::testing::Values(DisplayCase{nullptr, nullptr, nullptr, false},
                                           DisplayCase{"", "", "", false},
                                           DisplayCase{":0", nullptr, nullptr, true},
                                           DisplayCase{nullptr, "wayland-0", nullptr, true},
                                           DisplayCase{nullptr, nullptr, "offscreen", true}));

TEST(NoDisplayMessageTest, IsOneLineThatSaysHowToGetADisplay) {
    const QString message = QString::fromUtf8(NoDisplayMessage());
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
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()),
              QString::fromUtf8(NoDisplayMessage()));
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

} // namespace
