// Display-list nodes: every node comes zeroed wherever it lies, and any chain goes back from
// any engine and any thread, in any order; the sanitizer build checks that nothing leaks and no
// node is used after it went back.
#include "EngineSupport.h"

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

namespace {

// More nodes than a block or a chunk holds.
constexpr int ManyNodes = 40000;

bool zeroed(const TMsgNode* n) {
    return n->Kind == 0 && n->Value == 0 && n->X == 0 && n->Start == 0 && n->Length == 0 &&
           n->Next == nullptr;
}

TMsgNode* takeChain(TMessageOut& engine, int count, std::vector<TMsgNode*>* nodes = nullptr) {
    TMsgNode* head = nullptr;
    for (int i = 0; i < count; ++i) {
        TMsgNode* n = engine.NewNode();
        EXPECT_TRUE(zeroed(n));
        n->Kind = NODE_TEXT;
        n->Value = n->X = n->Start = n->Length = -1;
        n->Next = head;
        head = n;
        if (nodes)
            nodes->push_back(n);
    }
    return head;
}

TEST(NodePoolTest, NodesComeZeroedWhereNodesWereBefore) {
    TMessageOut engine;
    for (int round = 0; round < 3; ++round)
        engine.FreeList(takeChain(engine, ManyNodes));
}

TEST(NodePoolTest, NodesGoBackOneByOneInAnyOrder) {
    TMessageOut engine;
    std::vector<TMsgNode*> nodes;
    takeChain(engine, ManyNodes, &nodes);
    std::shuffle(nodes.begin(), nodes.end(), std::mt19937(3));
    for (TMsgNode* n : nodes) {
        n->Next = nullptr;
        engine.FreeList(n);
    }
}

TEST(NodePoolTest, AnyEngineAndAnyThreadMayFreeANode) {
    TMessageOut first, second;
    second.FreeList(takeChain(first, ManyNodes));

    // Taken on a thread that has ended by the time they go back, and the other way round.
    TMsgNode* fromThread = nullptr;
    std::thread([&] { fromThread = takeChain(first, ManyNodes / 2 + 7); }).join();
    first.FreeList(fromThread);
    TMsgNode* fromHere = takeChain(second, ManyNodes / 3);
    std::thread([&] { second.FreeList(fromHere); }).join();
}

} // namespace
