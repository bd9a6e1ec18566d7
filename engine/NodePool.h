#pragma once
// Where display-list nodes live: blocks carved a node at a time, instead of one heap allocation
// per node, which would cost a message of character effects more than its nodes themselves.
//
// A node comes zeroed from TakeNode and goes back with GiveBackNodes, from any engine and any
// thread. Nodes are not reused one by one: a block goes back to the heap once every node carved
// from it has been given back, which playback, freeing nodes in the order the layout made them,
// does block after block while the message plays.
#include <cstddef>

struct TMsgNode;

TMsgNode* TakeNode();
// Gives back the list from first on, through Next. Each node must have come from TakeNode and
// not have been given back yet. A run of nodes carved together costs one count.
void GiveBackNodes(TMsgNode* first);

// For tests: the blocks' chunks not given back to the heap yet, those still being carved
// included. A node that is never given back keeps its chunk for good.
std::size_t NodeChunksHeld();
