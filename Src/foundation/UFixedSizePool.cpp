#include "UFixedSizePool.h"

#include <cstdint>
#include <new>

namespace
{
constexpr std::size_t cAlign = alignof(std::max_align_t);

constexpr std::size_t RoundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}
} // namespace

// Each block starts with this header; its places follow, from a cache line's start. Blocks are
// aligned to their size, so the block of a place is found from its address.
struct TFixedSizePool::TBlock
{
    TBlock* PrevWithRoom = nullptr;
    TBlock* NextWithRoom = nullptr;
    TBlock* PrevAll = nullptr;
    TBlock* NextAll = nullptr;
    void* FreePlaces = nullptr; // places given back, each holding the next one's address
    std::size_t Used = 0;       // places in use
    std::size_t Touched = 0;    // places ever handed out, from the first on
    bool HasRoom = false;       // linked into the list of blocks with room
};

TFixedSizePool::TFixedSizePool(std::size_t size)
    : fSlotSize(RoundUp(size < sizeof(void*) ? sizeof(void*) : size, cAlign)),
      fFirstSlot(RoundUp(sizeof(TBlock), 64)),
      fSlotsPerBlock(fSlotSize + fFirstSlot <= cBlockSize ? (cBlockSize - fFirstSlot) / fSlotSize
                                                          : 0)
{
}

TFixedSizePool::~TFixedSizePool()
{
    for (TBlock* block = fAll; block;) {
        TBlock* next = block->NextAll;
        block->~TBlock();
        ::operator delete(block, std::align_val_t(cBlockSize));
        block = next;
    }
}

void TFixedSizePool::Link(TBlock* block)
{
    block->HasRoom = true;
    block->PrevWithRoom = nullptr;
    block->NextWithRoom = fWithRoom;
    if (fWithRoom)
        fWithRoom->PrevWithRoom = block;
    fWithRoom = block;
}

void TFixedSizePool::Unlink(TBlock* block)
{
    block->HasRoom = false;
    if (block->PrevWithRoom)
        block->PrevWithRoom->NextWithRoom = block->NextWithRoom;
    else
        fWithRoom = block->NextWithRoom;
    if (block->NextWithRoom)
        block->NextWithRoom->PrevWithRoom = block->PrevWithRoom;
    block->PrevWithRoom = block->NextWithRoom = nullptr;
}

void* TFixedSizePool::Allocate()
{
    if (fSlotsPerBlock == 0)
        throw std::bad_alloc();
    const std::lock_guard<std::mutex> lock(fLock);
    if (!fWithRoom) {
        void* memory = ::operator new(cBlockSize, std::align_val_t(cBlockSize));
        auto* block = new (memory) TBlock;
        block->NextAll = fAll;
        if (fAll)
            fAll->PrevAll = block;
        fAll = block;
        ++fBlocks;
        Link(block);
    }
    TBlock* block = fWithRoom;
    void* place;
    if (block->FreePlaces) {
        place = block->FreePlaces;
        block->FreePlaces = *static_cast<void**>(place);
    } else {
        // Places never used yet are handed out in address order, so objects made one after
        // another lie side by side.
        place = reinterpret_cast<char*>(block) + fFirstSlot + block->Touched * fSlotSize;
        ++block->Touched;
    }
    ++block->Used;
    if (!block->FreePlaces && block->Touched == fSlotsPerBlock)
        Unlink(block);
    return place;
}

void TFixedSizePool::Free(void* p)
{
    if (!p)
        return;
    auto* block = reinterpret_cast<TBlock*>(reinterpret_cast<std::uintptr_t>(p) &
                                            ~std::uintptr_t(cBlockSize - 1));
    const std::lock_guard<std::mutex> lock(fLock);
    *static_cast<void**>(p) = block->FreePlaces;
    block->FreePlaces = p;
    --block->Used;
    if (!block->HasRoom)
        Link(block);
    // An empty block goes back unless it is the only one with room: a list that is cleared and
    // filled again (a database reloaded) would otherwise give back and take a block at a time.
    if (block->Used == 0 && (block->PrevWithRoom || block->NextWithRoom)) {
        Unlink(block);
        if (block->PrevAll)
            block->PrevAll->NextAll = block->NextAll;
        else
            fAll = block->NextAll;
        if (block->NextAll)
            block->NextAll->PrevAll = block->PrevAll;
        --fBlocks;
        block->~TBlock();
        ::operator delete(block, std::align_val_t(cBlockSize));
    }
}

std::size_t TFixedSizePool::BlockCount() const
{
    const std::lock_guard<std::mutex> lock(fLock);
    return fBlocks;
}
