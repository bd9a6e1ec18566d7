// From the memo's text to the message: lines as typed, "#" between them, a space for an empty
// line, nothing for a final line break.
#include "AppTestSupport.h"

#include "app/MessageText.h"
#include "desktop/QtText.h"

#include <QPlainTextEdit>

namespace {

struct MessageCase {
    const char* memo; // UTF-8
    const char* text; // UTF-8 of the expected Shift-JIS message
};

class MessageTextTable : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTextTable, BuildsTheMessage) {
    const MessageCase& c = GetParam();
    EXPECT_EQ(BuildMessageText(MemoLines(QString::fromUtf8(c.memo))), sjis(c.text))
        << "memo: " << c.memo;
}

INSTANTIATE_TEST_SUITE_P(Lines, MessageTextTable,
                         ::testing::Values(MessageCase{"a\n\nb", "a# #b"},
                                           MessageCase{"abc\n\ndef", "abc# #def"},
                                           MessageCase{"abc", "abc"}, MessageCase{"", ""},
                                           MessageCase{"a\n", "a"}, MessageCase{"a\nb\n", "a#b"},
                                           MessageCase{"a\n\n", "a# "}, MessageCase{"\n", " "},
                                           MessageCase{"\n\n", " # "}, MessageCase{" ", " "},
                                           MessageCase{"<B>太字<N>\n…", "<B>太字<N>#…"},
                                           MessageCase{"a\xe2\x80\xa9"
                                                       "b",
                                                       "a#b"}));

TEST(MemoLinesTest, ALastEmptyLineIsNotCounted) {
    EXPECT_EQ(MemoLines(QStringLiteral("a\nb\n")), (QStringList{"a", "b"}));
    EXPECT_EQ(MemoLines(QString()), QStringList());
    EXPECT_EQ(MemoLines(QStringLiteral("a\n\n")), (QStringList{"a", ""}));
}

TEST(MessageTextTest, JapaneseTextBecomesShiftJisBytes) {
    const AnsiString text = BuildMessageText({QString::fromUtf8("あ…")});
    EXPECT_EQ(text.str(), std::string("\x82\xA0\x81\x63"));
}

TEST(MessageTextTest, CharactersShiftJisCannotHoldBecomeQuestionMarks) {
    EXPECT_EQ(BuildMessageText({QString::fromUtf8("a😀b")}).str().find('?'), 1u);
}

// The memo widget itself: what a user types gives the lines the message is made of, however
// word wrap shows them on the screen.
TEST_F(AppTest, TypedLinesAreTheMemoLinesWhateverTheWrap) {
    Form1->memText->clear();
    const QString longLine(200, QLatin1Char('x'));
    Form1->memText->insertPlainText(longLine + "\n\nb\n");
    EXPECT_EQ(BuildMessageText(MemoLines(memo())), QStringToAnsi(longLine) + "# #b");
}

} // namespace
