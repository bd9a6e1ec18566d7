// A message of ten megabytes lays out and plays with waits off: no recursion, no quadratic
// step, nothing that grows with the message but the display list.
#include "EngineSupport.h"

namespace {

AnsiString tenMegabytes() {
    const AnsiString piece =
        sjis("漢字かなカナ交じりの文章です。ASCII text and <B>bold<N> words <+2>big<-2>#");
    AnsiString text;
    while (text.Length() < 10 * 1024 * 1024)
        text += piece;
    return text;
}

class LargeMessageTest : public EngineTest {};

TEST_F(LargeMessageTest, LaysOutInTheLargestListShape) {
    const AnsiString text = tenMegabytes();
    TMsgNode* head = engine.NewNode();
    std::int32_t height = 0;
    TMsgNode* last = engine.BuildList(head, text, EFF_CHAR_SCROLL, height);
    EXPECT_EQ(last->Next, nullptr);
    std::size_t nodes = 0;
    for (TMsgNode* n = head; n; n = n->Next)
        ++nodes;
    engine.FreeList(head);
    // Two nodes for every character at least.
    EXPECT_GT(nodes, 2u * static_cast<std::size_t>(text.Length()) / 3);
    // Once the box is full the scroll keeps counting: the height is that of every line.
    EXPECT_GT(height, engine.FBottom - engine.FTop);
}

TEST_F(LargeMessageTest, PlaysPageByPage) {
    engine.FUseWait = false;
    const AnsiString text = tenMegabytes();
    EXPECT_TRUE(engine.Execute(text, EFF_KEYWAIT));
    EXPECT_FALSE(engine.FBusy);
}

} // namespace
