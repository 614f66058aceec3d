// Spatial indexes of the World: a grid of buckets per list, so that a lookup
// or an occupancy test looks at the few records near a position instead of
// walking a whole list, with exactly the answers of the list walks.
//
// The buckets are a fixed grid laid over the Arena with a margin; any position
// beyond it goes to the nearest border bucket. That mapping never reverses the
// order of two coordinates, so a box of buckets still holds every record whose
// position lies in the box, wherever the record lies.
//
// A Spawn operation hands out its record before the caller has set x and y, so
// a new record is filed lazily: new records are always the first of their
// list, and every lookup first files the unfiled records at the head of the
// list it reads, oldest first. So the chains of bombs, flames and walls run
// newest first like the lists, and the first record of a chain on a cell is
// the one the list walk finds first. Bombs, flames and walls never move
// afterwards; the rules refile a player whenever they move it, and the
// players' chains keep no order: the kill and occupancy tests take players in
// any order, and encounters sort them (sim/encounter.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "sim/geometry.h"
#include "sim/world.h"

// Buckets are squares of a power of two pixels, a cell at least, with their
// edges on cell edges.
constexpr int32_t BucketMinShift = CellShift;

template <typename Record>
struct RecordBuckets {
    std::vector<Record*> heads;      // one chain per bucket, row by row, newest first
    uint32_t unfiled = 0;            // records spawned since the last filing
    std::vector<Record*> newcomers;  // the records being filed, newest first
};

struct WorldIndexState {
    ArenaRect arena;  // the Arena the grid was laid out for
    bool laidOut;
    int64_t originX, originY;  // top-left pixel of bucket (0, 0)
    int32_t shift;             // log2 of the bucket's side in pixels
    int32_t cols, rows;
    RecordBuckets<Player> players;
    RecordBuckets<Bomb> bombs;
    RecordBuckets<Flame> flames;
    RecordBuckets<Wall> walls;
    uint64_t nextOrder;  // of the players
};

extern WorldIndexState WorldIndex;

// Lays the grid out again when the Arena has changed, then files the new
// records of the list.
void FileNewPlayers();
void FileNewFlames();
void FileNewWalls();

// The newest record of the list stored exactly on the cell centre (sx, sy):
// the one a walk of the list from its head would find first, as the chains
// run newest first. Files the list's new records first.
template <typename Record>
Record* FindRecordOnCell(Record* head, RecordBuckets<Record>& buckets, int32_t sx, int32_t sy);

// Files a flame where it lies right after its spawn, for a caller that sets
// its place at once. The unfiled flames must be filed before the flame
// joins the list (FileNewFlames), as filing them stops at the first filed one.
void FileFlame(Flame* f);

// Reads the buckets of every list into the processor's caches
// (sim/cache_warming.h).
void WarmWorldIndex();
// The memory that reads.
size_t WorldIndexBytes();

// Lays the grid out afresh, for the Arena and the settings as they are, every
// bucket empty: with the World's lists emptied (ResetWorld).
void EmptyWorldIndex();

// A new record, not filed yet: it comes from the pool with its links zero
// (sim/record_pool.h). A player also gets its creation order.
template <typename Record>
void MarkSpawned(Record* r, RecordBuckets<Record>& buckets) {
    if constexpr (std::is_same_v<Record, Player>) r->order = ++WorldIndex.nextOrder;
    buckets.unfiled += 1;
}

// Takes a record out of its bucket before it is freed.
template <typename Record>
void UnfileRecord(Record* r) {
    if (r->cellLink == nullptr) return;
    *r->cellLink = r->cellNext;
    if (r->cellNext != nullptr) r->cellNext->cellLink = r->cellLink;
    r->cellLink = nullptr;
}

inline int32_t IndexColumn(int64_t x) {
    int64_t column = (x - WorldIndex.originX) >> WorldIndex.shift;
    if (column < 0) return 0;
    return column >= WorldIndex.cols ? WorldIndex.cols - 1 : static_cast<int32_t>(column);
}

inline int32_t IndexRow(int64_t y) {
    int64_t row = (y - WorldIndex.originY) >> WorldIndex.shift;
    if (row < 0) return 0;
    return row >= WorldIndex.rows ? WorldIndex.rows - 1 : static_cast<int32_t>(row);
}

// Moves a filed player whose position left its bucket into the bucket where
// it now lies.
void MovePlayerToItsBucket(Player* p);

// After the rules changed a player's position. Inline: the player pass calls
// it on every step, and a step mostly stays in its bucket.
inline void RefilePlayer(Player* p) {
    if (p->cellLink == nullptr) return;  // filed where it lies by the next lookup
    if (IndexRow(p->y) * WorldIndex.cols + IndexColumn(p->x) != p->cell) MovePlayerToItsBucket(p);
}

// Calls visit(record) for every filed record whose centre may lie within
// x0 .. x1 by y0 .. y1 (a superset; the caller makes the exact test), in no
// particular order. visit returns false to stop early; the result is false
// then.
template <typename Record, typename Visit>
bool VisitRecordsNear(const RecordBuckets<Record>& buckets, int64_t x0, int64_t y0, int64_t x1,
                      int64_t y1, Visit visit) {
    int32_t c0 = IndexColumn(x0);
    int32_t c1 = IndexColumn(x1);
    int32_t r1 = IndexRow(y1);
    for (int32_t row = IndexRow(y0); row <= r1; ++row) {
        Record* const* line = buckets.heads.data() + static_cast<size_t>(row) * WorldIndex.cols;
        for (int32_t column = c0; column <= c1; ++column) {
            for (Record* r = line[column]; r != nullptr; r = r->cellNext) {
                if (!visit(r)) return false;
            }
        }
    }
    return true;
}
