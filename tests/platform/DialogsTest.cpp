// Message boxes: caption and icon by type, the buttons asked for, and the result returned.
#include "desktop/Dialogs.h"
#include "ModalAnswer.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// MessageDlg blocks until its box is closed, so each test arms answerNextBox before the call. That
// helper fills a SeenBox with what the box showed and answers with the given button, after which
// the test compares both the recorded box and the returned result.
TEST(MessageDlgTest, WarningWithOneOkButton) {
    SeenBox seen;
    const auto answering = answerNextBox(seen, QMessageBox::Ok);
    const int result = MessageDlg("This effect is no support", mtWarning, mbOK, 0);
    // Without a box the other recorded fields would mean nothing, so the test stops here.
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(seen.title, QString::fromUtf8("警告"));
    EXPECT_EQ(seen.text, QStringLiteral("This effect is no support"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

TEST(MessageDlgTest, CaptionsIconsAndResultsByType) {
    struct Case {
        TMsgDlgType type;
        const char* caption;
        QMessageBox::Icon icon;
        unsigned buttons;
        QMessageBox::StandardButton press;
        int result;
    };
    // The last row presses NoButton and expects mrCancel: a box left without a choice counts as
    // cancelled.
    const Case cases[] = {
        {mtError, "エラー", QMessageBox::Critical, mbOK, QMessageBox::Ok, mrOk},
        {mtInformation, "情報", QMessageBox::Information, mbOK | mbCancel, QMessageBox::Cancel,
         mrCancel},
        {mtConfirmation, "確認", QMessageBox::Question, mbYes | mbNo, QMessageBox::Yes, mrYes},
        {mtConfirmation, "確認", QMessageBox::Question, mbYes | mbNo, QMessageBox::No, mrNo},
        {mtWarning, "警告", QMessageBox::Warning, mbOK | mbCancel, QMessageBox::NoButton, mrCancel},
    };
    for (const auto& c : cases) {
        // A fresh record for each row keeps an earlier box from satisfying the check on seen.
        SeenBox seen;
        const auto answering = answerNextBox(seen, c.press);
        // The body goes in as Shift-JIS and is compared as Unicode below, so this also covers the
        // decoding.
        EXPECT_EQ(MessageDlg(Utf8ToAnsi("本文"), c.type, c.buttons, 0), c.result) << c.caption;
        ASSERT_TRUE(seen.seen) << c.caption;
        EXPECT_EQ(seen.title, QString::fromUtf8(c.caption));
        EXPECT_EQ(seen.text, QString::fromUtf8("本文"));
        EXPECT_EQ(seen.icon, c.icon) << c.caption;
    }
}

} // namespace
