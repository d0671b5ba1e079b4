/*
 * Checks a pool that hands out places of one fixed size, cut from larger blocks. Places are
 * allocated, written to and freed, and the addresses, the bytes read back and BlockCount() then
 * tell whether the pool kept its rules. The tests cover layout inside a block, reuse of freed
 * places, return of empty blocks, refusal of a size that cannot fit and use from several threads.
 * Places go back to the pool that made them before it is destroyed.
 */
#include "UFixedSizePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace
{

std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST(FixedSizePool, PlacesMadeInTurnLieSideBySideAlignedAndApart)
{
    TFixedSizePool pool(216);
    // The size is rounded up to the strictest ordinary alignment: where that is 16, 216 becomes
    // 224.
    EXPECT_EQ(pool.ObjectSize() % alignof(std::max_align_t), 0u);
    EXPECT_GE(pool.ObjectSize(), 216u);
    std::vector<void*> places;
    // Nothing is set aside here for what a block may keep for itself, so three times this many
    // places may spill into a fourth block.
    const std::size_t perBlock = TFixedSizePool::cBlockSize / pool.ObjectSize();
    for (std::size_t i = 0; i < 3 * perBlock; ++i) {
        places.push_back(pool.Allocate());
        // memset keeps the low byte of i, so the check on byte 215 below compares with i cut to an
        // unsigned char.
        std::memset(places.back(), int(i), 216); // a whole object's room is writable
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(Address(places[i]) % alignof(std::max_align_t), 0u);
        // Clearing the low bits gives the block's start, which needs a power-of-two block size and
        // blocks aligned to it. With blocks of 0x1000, 0x5230 would give 0x5000.
        const std::uintptr_t block = Address(places[i]) & ~(TFixedSizePool::cBlockSize - 1);
        EXPECT_LE(Address(places[i]) + pool.ObjectSize(), block + TFixedSizePool::cBlockSize);
    }
    // Within a block, each next place is the one after the last.
    int sideBySide = 0;
    for (std::size_t i = 1; i < places.size(); ++i)
        sideBySide += Address(places[i]) == Address(places[i - 1]) + pool.ObjectSize();
    // There are size - 1 neighbouring pairs, so three may break: the joins between four blocks.
    EXPECT_GE(sideBySide, int(places.size()) - 4);
    // Nothing written above overlapped another place.
    for (std::size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char*>(places[i])[215], (unsigned char)(i));
    EXPECT_EQ(std::set<void*>(places.begin(), places.end()).size(), places.size());
    for (void* p : places)
        pool.Free(p);
}

TEST(FixedSizePool, FreedPlacesAreUsedAgainAndEmptyBlocksGoBack)
{
    TFixedSizePool pool(64);
    // The 64 bytes taken off leave room for the block's own data. The block counts below hold only
    // if exactly this many places fit.
    const std::size_t perBlock = (TFixedSizePool::cBlockSize - 64) / pool.ObjectSize();
    std::vector<void*> places;
    for (std::size_t i = 0; i < 4 * perBlock; ++i)
        places.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlockCount(), 4u);

    // A place given back is the next one handed out.
    void* freed = places[perBlock + 5];
    // This place lies in the second block. The four blocks are full, so it is the one free place,
    // and since it comes back at once, the list still names each place once for the frees below.
    pool.Free(freed);
    EXPECT_EQ(pool.Allocate(), freed);

    // Every block emptied in turn: each goes back but the last one with room.
    for (void* p : places)
        pool.Free(p);
    EXPECT_EQ(pool.BlockCount(), 1u);

    // Filled again from the block kept, then from new ones.
    places.clear();
    // The one place beyond perBlock forces a second block.
    for (std::size_t i = 0; i < perBlock + 1; ++i)
        places.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlockCount(), 2u);
    for (void* p : places)
        pool.Free(p);
    // Freeing null is allowed and leaves the count alone.
    pool.Free(nullptr);
    EXPECT_EQ(pool.BlockCount(), 1u);
}

TEST(FixedSizePool, ObjectsLargerThanABlockAreRefused)
{
    TFixedSizePool pool(TFixedSizePool::cBlockSize);
    // The constructor accepts the size; the refusal comes with the first Allocate.
    EXPECT_THROW(pool.Allocate(), std::bad_alloc);
}

TEST(FixedSizePool, ThreadsAllocatingAndFreeingAtOnceNeverShareAPlace)
{
    TFixedSizePool pool(48);
    constexpr int cThreads = 4;
    constexpr int cRounds = 20000;
    std::vector<std::thread> threads;
    // Each thread writes its own element, so no lock is needed, and the elements are read after
    // the joins.
    std::vector<int> faults(cThreads, 0);
    for (int t = 0; t < cThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<std::uint64_t*> held;
            for (int round = 0; round < cRounds; ++round) {
                auto* p = static_cast<std::uint64_t*>(pool.Allocate());
                // The thread goes in the high half and the round in the low: thread 2 in round 5
                // writes 0x0000000200000005. Six such words fill the 48 bytes.
                const std::uint64_t mark = (std::uint64_t(t) << 32) | std::uint64_t(round);
                std::fill(p, p + 6, mark);
                held.push_back(p);
                // Free every third place at once and a run of them now and then, in other orders.
                if (round % 3 == 0 || held.size() > 500) {
                    // At least one place is held here, as one was just pushed, so size - 1 cannot
                    // wrap. At 501 places, 401 are freed.
                    const std::size_t keep = held.size() > 500 ? 100 : held.size() - 1;
                    while (held.size() > keep) {
                        std::uint64_t* q = held[held.size() / 2];
                        held.erase(held.begin() + std::ptrdiff_t(held.size() / 2));
                        // A place also given to another thread would show that thread's number, or
                        // first and last words that differ.
                        if (q[0] >> 32 != std::uint64_t(t) || q[0] != q[5])
                            ++faults[std::size_t(t)];
                        pool.Free(q);
                    }
                }
            }
            for (std::uint64_t* q : held) {
                if (q[0] >> 32 != std::uint64_t(t) || q[0] != q[5])
                    ++faults[std::size_t(t)];
                pool.Free(q);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < cThreads; ++t)
        EXPECT_EQ(faults[std::size_t(t)], 0) << "thread " << t;
    // All places are back by now, and the pool still keeps one block.
    EXPECT_EQ(pool.BlockCount(), 1u);
}

} // namespace
