// The handler boundary: what escapes a handler is shown as the platform's default handler
// shows it, and goes no further.
#include "AppTestSupport.h"

#include "app/HandlerBoundary.h"
#include "desktop/Application.h"
#include "platform/SysUtils.h"

#include <QMessageBox>
#include <stdexcept>

namespace {

struct BoundaryCase {
    const char* name;
    std::function<void()> handler;
    const char* shown; // UTF-8
};

class HandlerBoundaryTest : public ::testing::TestWithParam<int> {};

const BoundaryCase& boundaryCase(int i) {
    static const BoundaryCase cases[] = {
        {"platform exception", [] { throw EFOpenError(sjis("ﾌｧｲﾙ x.bmp は開けません")); },
         "ﾌｧｲﾙ x.bmp は開けません."},
        {"conversion error", [] { throw EConvertError(ConvertErrorMessage("clFoo")); },
         "'clFoo' は整数ではありません."},
        {"standard exception", [] { throw std::runtime_error("out of pictures"); },
         "out of pictures."},
        {"anything else", [] { throw 42; }, "Unknown exception."},
    };
    return cases[i];
}

TEST_P(HandlerBoundaryTest, ShowsWhatEscapesAndStopsIt) {
    const BoundaryCase& c = boundaryCase(GetParam());
    ModalAnswer answer(PressOk);
    bool after = false;
    CallHandler(c.handler);
    after = true;
    EXPECT_TRUE(after);
    ASSERT_TRUE(answer.seen().seen) << c.name;
    EXPECT_EQ(answer.seen().text, QString::fromUtf8(c.shown)) << c.name;
    EXPECT_EQ(answer.seen().icon, QMessageBox::Critical) << c.name;
    EXPECT_EQ(answer.seen().title, AnsiToQString(Application->Title())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Exceptions, HandlerBoundaryTest, ::testing::Range(0, 4));

TEST(HandlerBoundaryPlainTest, AHandlerThatThrowsNothingShowsNothing) {
    // A box would be shown, and answered, inside CallHandler, however long it took to appear.
    ModalAnswer unexpected([](QWidget* w) { w->close(); });
    int calls = 0;
    CallHandler([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(unexpected.seen().seen);
}

} // namespace
