// The World's spatial indexes: laying out the grid of buckets and filing the
// records in it.
#include "sim/spatial_index.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "sim/cache_warming.h"
#include "sim/geometry.h"
#include "sim/settings.h"
#include "sim/world.h"

WorldIndexState WorldIndex;

namespace {

// Pixels beyond each edge of the Arena that keep buckets of their own: walls
// of a cluster reach up to a cell past the right and bottom edges.
constexpr int64_t IndexMargin = 64;
// The grid never has more buckets than this; a larger Arena gets larger
// buckets, so memory stays proportional to a sensible arena.
constexpr int64_t IndexBucketLimit = int64_t(1) << 18;
// Buckets of 32 pixels rather than 16 where the grid of them has room for
// twice the most players the settings allow: the smaller grid stays in the
// cache from tick to tick (a tick at 3840 x 2160 and the defaults took a
// quarter less under Wine), while a crowded arena keeps 16-pixel buckets,
// fewer players to a bucket (32-pixel ones made a tick of 10,000 figures on
// 1920 x 1080 a tenth slower).
constexpr int32_t RoomyBucketShift = BucketMinShift + 1;
constexpr int64_t RoomyBucketsPerPlayer = 2;

int64_t BucketCount(int64_t extentX, int64_t extentY, int32_t shift) {
    return ((extentX >> shift) + 1) * ((extentY >> shift) + 1);
}

// The left or top edge of the cell that holds v, also for a negative v: the
// shift is a floor division, and the cell number is multiplied back, as a
// left shift of a negative value is undefined.
int64_t CellEdgeAtOrBelow(int64_t v) { return (v >> CellShift) * CellSize; }

template <typename Record>
void FileRecord(Record* r, RecordBuckets<Record>& buckets) {
    int32_t cell = IndexRow(r->y) * WorldIndex.cols + IndexColumn(r->x);
    Record** head = &buckets.heads[static_cast<size_t>(cell)];
    if constexpr (std::is_same_v<Record, Player>) r->cell = cell;
    r->cellNext = *head;
    r->cellLink = head;
    if (*head != nullptr) (*head)->cellLink = &r->cellNext;
    *head = r;
}

// Files the unfiled records at the head of a list, oldest first: each goes to
// the head of its chain, so the chains stay newest first.
template <typename Record>
void FileUnfiledRecords(Record* head, RecordBuckets<Record>& buckets) {
    std::vector<Record*>& newcomers = buckets.newcomers;
    newcomers.clear();
    for (Record* r = head; r != nullptr && r->cellLink == nullptr; r = r->next)
        newcomers.push_back(r);
    for (size_t i = newcomers.size(); i > 0; --i) FileRecord(newcomers[i - 1], buckets);
    buckets.unfiled = 0;
}

template <typename Record>
void RefileList(Record* head, RecordBuckets<Record>& buckets) {
    buckets.heads.assign(static_cast<size_t>(WorldIndex.cols) * WorldIndex.rows, nullptr);
    for (Record* r = head; r != nullptr; r = r->next) r->cellLink = nullptr;
    FileUnfiledRecords(head, buckets);
}

void LayOutIndex() {
    WorldIndexState& index = WorldIndex;
    // Bucket edges on cell edges, so that a record on a cell centre lies in
    // the bucket of its cell.
    int64_t originX = CellEdgeAtOrBelow(Arena.left) - IndexMargin;
    int64_t originY = CellEdgeAtOrBelow(Arena.top) - IndexMargin;
    int64_t extentX =
        std::max<int64_t>(static_cast<int64_t>(Arena.right) + IndexMargin - originX, 1);
    int64_t extentY =
        std::max<int64_t>(static_cast<int64_t>(Arena.bottom) + IndexMargin - originY, 1);
    const int64_t mostPlayers = std::max(Settings.MaxPlayers, Settings.StartPlayers);
    int32_t shift =
        BucketCount(extentX, extentY, RoomyBucketShift) >= RoomyBucketsPerPlayer * mostPlayers
            ? RoomyBucketShift
            : BucketMinShift;
    while (BucketCount(extentX, extentY, shift) > IndexBucketLimit) ++shift;
    index.originX = originX;
    index.originY = originY;
    index.shift = shift;
    index.cols = static_cast<int32_t>((extentX >> shift) + 1);
    index.rows = static_cast<int32_t>((extentY >> shift) + 1);
    index.arena = Arena;
    index.laidOut = true;
    RefileList(World.players, index.players);
    RefileList(World.bombs, index.bombs);
    RefileList(World.flames, index.flames);
    RefileList(World.walls, index.walls);
}

bool IndexLaidOutForArena() {
    const ArenaRect& a = WorldIndex.arena;
    return WorldIndex.laidOut && a.left == Arena.left && a.top == Arena.top &&
           a.right == Arena.right && a.bottom == Arena.bottom;
}

// New records are the first of their list; filing stops at the first record
// that is filed already.
template <typename Record>
void FileNewRecords(Record* head, RecordBuckets<Record>& buckets) {
    if (!IndexLaidOutForArena()) {
        LayOutIndex();
        return;
    }
    if (buckets.unfiled != 0) FileUnfiledRecords(head, buckets);
}

}  // namespace

void FileNewPlayers() { FileNewRecords(World.players, WorldIndex.players); }
void FileNewFlames() { FileNewRecords(World.flames, WorldIndex.flames); }
void FileNewWalls() { FileNewRecords(World.walls, WorldIndex.walls); }

void FileFlame(Flame* f) { FileRecord(f, WorldIndex.flames); }

void MovePlayerToItsBucket(Player* p) {
    UnfileRecord(p);
    FileRecord(p, WorldIndex.players);
}

void EmptyWorldIndex() { LayOutIndex(); }

namespace {

template <typename Record>
size_t BucketBytes(const RecordBuckets<Record>& buckets) {
    return buckets.heads.size() * sizeof buckets.heads[0];
}

}  // namespace

void WarmWorldIndex() {
    WarmCacheLines(WorldIndex.players.heads.data(), BucketBytes(WorldIndex.players));
    WarmCacheLines(WorldIndex.bombs.heads.data(), BucketBytes(WorldIndex.bombs));
    WarmCacheLines(WorldIndex.flames.heads.data(), BucketBytes(WorldIndex.flames));
    WarmCacheLines(WorldIndex.walls.heads.data(), BucketBytes(WorldIndex.walls));
}

size_t WorldIndexBytes() {
    return BucketBytes(WorldIndex.players) + BucketBytes(WorldIndex.bombs) +
           BucketBytes(WorldIndex.flames) + BucketBytes(WorldIndex.walls);
}

template <typename Record>
Record* FindRecordOnCell(Record* head, RecordBuckets<Record>& buckets, int32_t sx, int32_t sy) {
    if (head == nullptr) return nullptr;
    FileNewRecords(head, buckets);
    for (Record* r =
             buckets.heads[static_cast<size_t>(IndexRow(sy) * WorldIndex.cols + IndexColumn(sx))];
         r != nullptr; r = r->cellNext) {
        if (r->x == sx && r->y == sy) return r;
    }
    return nullptr;
}

template Bomb* FindRecordOnCell(Bomb* head, RecordBuckets<Bomb>& buckets, int32_t sx, int32_t sy);
template Flame* FindRecordOnCell(Flame* head, RecordBuckets<Flame>& buckets, int32_t sx,
                                 int32_t sy);
template Wall* FindRecordOnCell(Wall* head, RecordBuckets<Wall>& buckets, int32_t sx, int32_t sy);
