// The run command with a memo that holds characters Shift-JIS cannot hold: a warning box names
// them before the run, and the run then plays the message with them replaced, as it always
// did; a memo that Shift-JIS can hold runs without a box.
#include "AppTestSupport.h"

#include <QMessageBox>
#include <vector>

namespace {

struct UnheldCase {
    const char* name;
    const char* memo;
    const char* replaced;              // the memo with each lost character as '?'
    std::vector<const char*> named;    // what the box says
    std::vector<const char*> notNamed; // what it leaves out
};

const UnheldCase unheldCases[] = {
    {"an emoji", "a😀b", "a?b", {"が 1 個あります", "\nU+1F600（1 行 2 文字目）"}, {"ほか"}},
    {"an accent on the second line", "abc\nCafé", "abc\nCaf?", {"\nU+00E9（2 行 4 文字目）"}, {}},
    {"Korean",
     "한국어",
     "???",
     {"が 3 個あります", "\nU+D55C（1 行 1 文字目）", "\nU+AD6D（1 行 2 文字目）",
      "\nU+C5B4（1 行 3 文字目）"},
     {"ほか"}},
    {"a repeated character is named once, where it first stands",
     "éxé",
     "?x?",
     {"が 2 個あります", "\nU+00E9（1 行 1 文字目）"},
     {"1 行 3 文字目"}},
    {"the first few of many",
     "ÀÁÂÃÄÅÆ",
     "???????",
     {"が 7 個あります", "U+00C0", "U+00C4", "\nほか 2 種類"},
     {"U+00C5", "U+00C6"}},
};

class UnheldCharacterWarningTest : public AppTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnheldCharacterWarningTest, NamesThemAndRunsAsBefore) {
    const UnheldCase& c = unheldCases[GetParam()];
    MsgOut->FUseWait = false;
    Form1->cmbEffect->setCurrentIndex(EFF_NONE);

    // What the run draws with the characters already replaced, without a box.
    setMemo(c.replaced);
    {
        ModalAnswer unexpected(PressOk);
        clickRun();
        ASSERT_FALSE(unexpected.seen().seen) << c.name;
    }
    const QImage replacedRun = PictureOf(*Form1->Image);
    ASSERT_NE(replacedRun, background) << c.name;

    setMemo(c.memo);
    ModalAnswer answer(PressOk);
    clickRun();
    ASSERT_TRUE(answer.seen().seen) << c.name;
    EXPECT_FALSE(answer.forced()) << c.name;
    EXPECT_EQ(answer.seen().title, QString::fromUtf8("警告")) << c.name;
    EXPECT_EQ(answer.seen().icon, QMessageBox::Warning) << c.name;
    EXPECT_EQ(answer.seen().buttons, 1) << c.name;
    const QString text = answer.seen().text;
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Shift-JIS で表せない文字が ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("「?」に置き換えて表示します。")))
        << text.toStdString();
    for (const char* part : c.named)
        EXPECT_TRUE(text.contains(QString::fromUtf8(part)))
            << c.name << ": " << part << " in " << text.toStdString();
    for (const char* part : c.notNamed)
        EXPECT_FALSE(text.contains(QString::fromUtf8(part))) << c.name << ": " << part;

    // The run went on after the box and drew what it draws with the replacements.
    EXPECT_EQ(PictureOf(*Form1->Image), replacedRun) << c.name;
    EXPECT_FALSE(MsgOut->FBusy);
    EXPECT_TRUE(Form1->spdbtnMessageOut->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Memos, UnheldCharacterWarningTest,
                         ::testing::Range(0, static_cast<int>(std::size(unheldCases))));

using HeldMemoTest = AppTest;

TEST_F(HeldMemoTest, RunsWithoutABox) {
    MsgOut->FUseWait = false;
    // The sample message first, as the program starts with it.
    const char* memos[] = {nullptr, "あいう漢字", "ﾊｲ ﾃｽ", "～①", "abc <KEY># ? \\"};
    for (const char* memo : memos) {
        if (memo)
            setMemo(memo);
        ModalAnswer unexpected(PressOk);
        clickRun();
        EXPECT_FALSE(unexpected.seen().seen)
            << (memo ? memo : "the sample") << ": " << unexpected.seen().text.toStdString();
        EXPECT_NE(PictureOf(*Form1->Image), background) << (memo ? memo : "the sample");
    }
}

} // namespace
