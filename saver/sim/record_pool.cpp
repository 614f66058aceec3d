/*
 * Keeps one pool per record type. TakeRecord reuses the most recently freed record first; with
 * none spare it moves on through the newest block, adding a block once that is used up. FreeRecord
 * only links the record into the spare list, so warming and the byte count cover spare records
 * too.
 */
#include "sim/record_pool.h"

#include <cstddef>
#include <new>

#include "sim/cache_warming.h"
#include "sim/world.h"

namespace {

constexpr size_t PoolBlockRecords = 1024;

// Chained through the blocks themselves, so that taking a new block needs
// one allocation only, and an exhausted heap fails the spawn instead of
// throwing.
template <typename Record>
struct RecordBlock {
    RecordBlock* previous;
    Record records[PoolBlockRecords];
};

template <typename Record>
struct RecordPool {
    Record* spare = nullptr;  // freed records, linked through next
    RecordBlock<Record>* newest = nullptr;
    // Also 0 before the first block, which makes the first take allocate one.
    size_t unused = 0;  // records of the newest block never handed out
    size_t blocks = 0;  // taken from the heap so far
    RecordPoolCounts counts = {};
};

template <typename Record>
RecordPool<Record> Pool;

template <typename Record>
void WarmRecordsOf() {
    const RecordPool<Record>& pool = Pool<Record>;
    // Only the newest block can be partly handed out: the older ones were used up before it was
    // added.
    size_t handedOut = PoolBlockRecords - pool.unused;  // of the newest block
    for (const RecordBlock<Record>* block = pool.newest; block; block = block->previous) {
        WarmCacheLines(block->records, handedOut * sizeof(Record));
        handedOut = PoolBlockRecords;
    }
}

template <typename Record>
size_t HandedOutBytesOf() {
    const RecordPool<Record>& pool = Pool<Record>;
    // With 3 blocks and 1000 records unused: 3 * 1024 - 1000 = 2072 records.
    return (pool.blocks * PoolBlockRecords - pool.unused) * sizeof(Record);
}

}  // namespace

template <typename Record>
Record* TakeRecord() {
    RecordPool<Record>& pool = Pool<Record>;
    Record* r = pool.spare;
    if (r != nullptr) {
        pool.spare = r->next;
    } else {
        if (pool.unused == 0) {
            RecordBlock<Record>* block = new (std::nothrow) RecordBlock<Record>;
            if (block == nullptr) return nullptr;
            block->previous = pool.newest;
            pool.newest = block;
            pool.unused = PoolBlockRecords;
            pool.blocks += 1;
        }
        // Front to back: unused 1024 gives records[0], unused 1 gives records[1023].
        r = &pool.newest->records[PoolBlockRecords - pool.unused];
        pool.unused -= 1;
    }
    *r = Record();
    pool.counts.taken += 1;
    return r;
}

template <typename Record>
void FreeRecord(Record* r) {
    RecordPool<Record>& pool = Pool<Record>;
    // Overwrites the record's list link, so a caller walking a list must read next before freeing.
    r->next = pool.spare;
    pool.spare = r;
    pool.counts.freed += 1;
}

size_t RecordPoolBytes() {
    return HandedOutBytesOf<Player>() + HandedOutBytesOf<Bomb>() + HandedOutBytesOf<Flame>() +
           HandedOutBytesOf<Wall>();
}

void WarmRecordPools() {
    WarmRecordsOf<Player>();
    WarmRecordsOf<Bomb>();
    WarmRecordsOf<Flame>();
    WarmRecordsOf<Wall>();
}

template <typename Record>
RecordPoolCounts PoolCountsOf() {
    return Pool<Record>.counts;
}

// The template bodies are visible only here, so another record kind needs its own instantiations.
template Player* TakeRecord();
template Bomb* TakeRecord();
template Flame* TakeRecord();
template Wall* TakeRecord();
template void FreeRecord(Player* r);
template void FreeRecord(Bomb* r);
template void FreeRecord(Flame* r);
template void FreeRecord(Wall* r);
template RecordPoolCounts PoolCountsOf<Player>();
template RecordPoolCounts PoolCountsOf<Bomb>();
template RecordPoolCounts PoolCountsOf<Flame>();
template RecordPoolCounts PoolCountsOf<Wall>();
