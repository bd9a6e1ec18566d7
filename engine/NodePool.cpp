#include "engine/NodePool.h"

#include "engine/MsgView3.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MSG_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MSG_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define MSG_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MSG_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef MSG_POISON
#define MSG_POISON(p, n) ((void)(p), (void)(n))
#define MSG_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// A chunk is one heap allocation holding BlocksPerChunk blocks, each aligned to its own size so
// that a node finds its block, and through the block's first slot its chunk, from its address
// alone. The spare block's worth of bytes makes room for the alignment.
constexpr std::size_t BlockBytes = 16 * 1024;
constexpr std::size_t BlocksPerChunk = 16;
constexpr std::size_t SlotBytes = sizeof(TMsgNode);
constexpr std::size_t NodesPerBlock = BlockBytes / SlotBytes - 1;
static_assert(BlockBytes % SlotBytes == 0 && sizeof(void*) <= SlotBytes);

struct Chunk {
    // Nodes of the chunk not given back yet, counting those not carved yet: the chunk goes
    // back to the heap when this reaches 0.
    std::atomic<std::size_t> unreturned;
    void* memory;
};

std::atomic<std::size_t> chunksHeld{0};

void release(Chunk* chunk, std::size_t nodes) {
    if (nodes == 0 || chunk->unreturned.fetch_sub(nodes, std::memory_order_acq_rel) != nodes)
        return;
    MSG_UNPOISON(chunk->memory, BlockBytes * (BlocksPerChunk + 1));
    std::free(chunk->memory);
    delete chunk;
    chunksHeld.fetch_sub(1, std::memory_order_relaxed);
}

// Each thread carves its own chunk, so taking a node needs no lock; giving one back is an
// atomic count.
class Carver {
public:
    Carver() = default;
    Carver(const Carver&) = delete;
    Carver& operator=(const Carver&) = delete;
    ~Carver() {
        if (chunk_)
            release(chunk_, static_cast<std::size_t>(blockEnd_ - next_) / SlotBytes +
                                blocksLeft_ * NodesPerBlock);
    }

    TMsgNode* take() {
        if (next_ == blockEnd_)
            nextBlock();
        MSG_UNPOISON(next_, SlotBytes);
        auto* node = new (next_) TMsgNode{};
        next_ += SlotBytes;
        return node;
    }

private:
    void nextBlock() {
        if (blocksLeft_ == 0)
            newChunk();
        char* block = nextBlock_;
        nextBlock_ += BlockBytes;
        --blocksLeft_;
        MSG_UNPOISON(block, sizeof(Chunk*));
        *reinterpret_cast<Chunk**>(block) = chunk_;
        next_ = block + SlotBytes;
        blockEnd_ = block + BlockBytes;
    }

    void newChunk() {
        // The chunk before has been carved to its end; its nodes alone keep it now.
        void* memory = std::malloc(BlockBytes * (BlocksPerChunk + 1));
        if (!memory)
            throw std::bad_alloc();
        Chunk* chunk = nullptr;
        try {
            chunk = new Chunk{{BlocksPerChunk * NodesPerBlock}, memory};
        } catch (...) {
            std::free(memory);
            throw;
        }
        MSG_POISON(memory, BlockBytes * (BlocksPerChunk + 1));
        chunksHeld.fetch_add(1, std::memory_order_relaxed);
        chunk_ = chunk;
        const auto at = reinterpret_cast<std::uintptr_t>(memory);
        nextBlock_ = reinterpret_cast<char*>((at + BlockBytes - 1) & ~(BlockBytes - 1));
        blocksLeft_ = BlocksPerChunk;
    }

    Chunk* chunk_ = nullptr;
    char* nextBlock_ = nullptr;
    std::size_t blocksLeft_ = 0;
    char* next_ = nullptr;
    char* blockEnd_ = nullptr;
};

thread_local Carver carver;

} // namespace

TMsgNode* TakeNode() {
    return carver.take();
}

std::size_t NodeChunksHeld() {
    return chunksHeld.load(std::memory_order_relaxed);
}

namespace {

Chunk* chunkOf(const TMsgNode* node) {
    const auto at = reinterpret_cast<std::uintptr_t>(node);
    return *reinterpret_cast<Chunk**>(at & ~(BlockBytes - 1));
}

} // namespace

void GiveBackNodes(TMsgNode* node) {
    // A chunk can go back to the heap only once all its nodes have: none of them follows in
    // the list then, so counting a run ahead of the rest is safe.
    Chunk* chunk = nullptr;
    std::size_t count = 0;
    while (node) {
        TMsgNode* next = node->Next;
        Chunk* of = chunkOf(node);
        if (of != chunk) {
            if (chunk)
                release(chunk, count);
            chunk = of;
            count = 0;
        }
        MSG_POISON(node, SlotBytes);
        ++count;
        node = next;
    }
    if (chunk)
        release(chunk, count);
}
