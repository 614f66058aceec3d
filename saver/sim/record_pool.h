// Where the World's records come from and go back to.
//
// Records of one kind come from blocks of their own, and a freed record is
// kept for the next spawn of its kind: the passes walk the lists record by
// record, and records packed together cost far fewer cache misses than
// records scattered over the heap among the others; a blast also frees and
// makes thousands of flames in one tick. The blocks live as long as the
// process, so memory stays at the peak the World reached.
#pragma once
#include <cstddef>
#include <cstdint>

// A record of the kind (Player, Bomb, Flame or Wall) with every field zero,
// or none when the heap is exhausted.
template <typename Record>
Record* TakeRecord();

// Gives a record that has left its list back for later spawns of its kind.
template <typename Record>
void FreeRecord(Record* r);

// Reads every record of every kind handed out so far into the processor's
// caches (sim/cache_warming.h), block by block: the passes walk the lists in
// an order that memory does not keep.
void WarmRecordPools();
// The memory that reads: every record of every kind handed out so far.
size_t RecordPoolBytes();

// The records of the kind handed out and given back since the process began:
// those in the World's lists are the difference, which is how the invariant
// checks find a leaked or twice freed record.
struct RecordPoolCounts {
    uint64_t taken;
    uint64_t freed;
};
template <typename Record>
RecordPoolCounts PoolCountsOf();
