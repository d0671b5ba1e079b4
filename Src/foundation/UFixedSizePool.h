#pragma once

#include <cstddef>
#include <mutex>

// Memory for many objects of one size, packed side by side in blocks of 64 KiB. Objects that a
// pass reads one after another in thousands (the database's snippets) then lie on a few pages
// rather than one or two pages each among everything else allocated with them: the pass keeps
// within the reach of the processor's address cache, and every part of an object that it reads
// lies next to other objects' parts instead of other data.
//
// Any thread may allocate and free. A block is given back once nothing in it is in use, unless it
// is the last one with room. Destroying the pool frees every block, so it must outlive every
// object allocated from it.
class TFixedSizePool
{
public:
    // Objects of at most Size bytes, aligned as operator new aligns.
    explicit TFixedSizePool(std::size_t size);
    ~TFixedSizePool();
    TFixedSizePool(const TFixedSizePool&) = delete;
    TFixedSizePool& operator=(const TFixedSizePool&) = delete;

    // The place for one object; throws std::bad_alloc when no memory is left.
    void* Allocate();
    // Gives back a place that Allocate returned.
    void Free(void* p);

    std::size_t ObjectSize() const { return fSlotSize; }
    // How many blocks are held, for tests.
    std::size_t BlockCount() const;

    static constexpr std::size_t cBlockSize = std::size_t(64) * 1024;

private:
    struct TBlock;

    void Unlink(TBlock* block);
    void Link(TBlock* block);

    std::size_t fSlotSize;
    std::size_t fFirstSlot; // the offset of the first place in a block
    std::size_t fSlotsPerBlock;
    mutable std::mutex fLock;
    TBlock* fWithRoom = nullptr; // blocks with free places, most recently used first
    TBlock* fAll = nullptr;      // every block, for the destructor
    std::size_t fBlocks = 0;
};
