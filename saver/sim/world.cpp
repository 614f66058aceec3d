// The World's records: creation, cell lookups, occupancy tests and reset.
#include "sim/world.h"

#include <algorithm>
#include <vector>
#include <new>
#include <type_traits>

#include "shell/portable/settings.h"
#include "sim/clock.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/spatial_index.h"

WorldState World;
WorldIndexState WorldIndex;
bool (*RecordAllocationGate)(RecordKind kind) = nullptr;

namespace {

// Pixels beyond each edge of the Arena that keep buckets of their own: walls
// of a cluster reach up to a cell past the right and bottom edges.
constexpr int64_t IndexMargin = 64;
// The grid never has more buckets than this; a larger Arena gets larger
// buckets, so memory stays proportional to a sensible arena.
constexpr int64_t IndexBucketLimit = int64_t(1) << 18;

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
    int64_t originX = (static_cast<int64_t>(Arena.left) >> 4 << 4) - IndexMargin;
    int64_t originY = (static_cast<int64_t>(Arena.top) >> 4 << 4) - IndexMargin;
    int64_t extentX =
        std::max<int64_t>(static_cast<int64_t>(Arena.right) + IndexMargin - originX, 1);
    int64_t extentY =
        std::max<int64_t>(static_cast<int64_t>(Arena.bottom) + IndexMargin - originY, 1);
    int32_t shift = 4;
    while (((extentX >> shift) + 1) * ((extentY >> shift) + 1) > IndexBucketLimit) ++shift;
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

template <typename Record>
void ClearBuckets(RecordBuckets<Record>& buckets) {
    std::fill(buckets.heads.begin(), buckets.heads.end(), nullptr);
    buckets.unfiled = 0;
}

// Records of one kind come from blocks of their own, and a freed record is
// kept for the next spawn of its kind: the passes walk the lists record by
// record, and records packed together cost far fewer cache misses than
// records scattered over the heap among the others; a blast also frees and
// makes thousands of flames in one tick. The blocks live as long as the
// process, so memory stays at the peak the World reached.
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
    size_t unused = 0;  // records of the newest block never handed out
};

template <typename Record>
RecordPool<Record> Pool;

// A record with every field zero, or none when the heap is exhausted.
template <typename Record>
Record* TakeFromPool() {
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
        }
        r = &pool.newest->records[PoolBlockRecords - pool.unused];
        pool.unused -= 1;
    }
    *r = Record();
    return r;
}

template <typename Record>
Record* AllocateRecord(RecordKind kind) {
    if (RecordAllocationGate != nullptr && !RecordAllocationGate(kind)) return nullptr;
    return TakeFromPool<Record>();
}

// One spawn coordinate along an axis of the given extent. The draw is always
// taken so that the sequence of draws does not depend on the arena's size; an
// axis of 46 pixels or less leaves no spawn range and gets its centre.
int32_t SpawnCoordinate(int32_t low, int32_t extent) {
    int32_t draw = GameRandom.Next();
    if (extent <= 2 * 23) return low + extent / 2;
    return low + 23 + draw % (extent - 2 * 23);
}

// The newest record stored exactly on the snapped position: the one a walk
// of the list from its head would find first, as the chain runs newest first.
template <typename Record>
Record* FindRecordAt(Record* head, RecordBuckets<Record>& buckets, int32_t x, int32_t y) {
    if (head == nullptr) return nullptr;
    FileNewRecords(head, buckets);
    int32_t sx = SnapToCell(x);
    int32_t sy = SnapToCell(y);
    for (Record* r =
             buckets.heads[static_cast<size_t>(IndexRow(sy) * WorldIndex.cols + IndexColumn(sx))];
         r != nullptr; r = r->cellNext) {
        if (r->x == sx && r->y == sy) return r;
    }
    return nullptr;
}

template <typename Record>
void FreeList(Record*& head) {
    while (head != nullptr) {
        Record* next = head->next;
        FreeRecord(head);
        head = next;
    }
}

}  // namespace

template <typename Record>
void FreeRecord(Record* r) {
    RecordPool<Record>& pool = Pool<Record>;
    r->next = pool.spare;
    pool.spare = r;
}
template void FreeRecord(Player* r);
template void FreeRecord(Bomb* r);
template void FreeRecord(Flame* r);
template void FreeRecord(Wall* r);

void FileNewPlayers() { FileNewRecords(World.players, WorldIndex.players); }
void FileNewBombs() { FileNewRecords(World.bombs, WorldIndex.bombs); }
void FileNewFlames() { FileNewRecords(World.flames, WorldIndex.flames); }
void FileNewWalls() { FileNewRecords(World.walls, WorldIndex.walls); }

void MovePlayerToItsBucket(Player* p) {
    UnfileRecord(p);
    FileRecord(p, WorldIndex.players);
}

Player* SpawnPlayer(int32_t skin) {
    Player* p = AllocateRecord<Player>(RecordKind::Player);
    if (p == nullptr) return nullptr;
    p->size = 23;
    p->next = World.players;
    p->x = SpawnCoordinate(Arena.left, Arena.right - Arena.left);
    p->y = SpawnCoordinate(Arena.top, Arena.bottom - Arena.top);
    p->frameBase = 0;
    p->walkPhase = 0;
    p->walkTimer = 0;
    p->dx = 0;
    p->dy = 0;
    p->stepsLeft = 0;
    p->dying = false;
    p->fertileAt = World.SimTime + 250;
    p->power = GameRandom.Next() % 6 + 1;
    World.players = p;
    MarkSpawned(p, WorldIndex.players);
    p->skin = skin;
    World.TotalAlive += 1;
    World.AliveBySkin[skin] += 1;
    return p;
}

Bomb* SpawnBomb() {
    Bomb* b = AllocateRecord<Bomb>(RecordKind::Bomb);
    if (b == nullptr) return nullptr;
    b->x = 0;
    b->y = 0;
    b->size = 16;
    b->frame = 0;
    b->frameTimer = 0;
    b->range = 2;
    b->explodeAt = World.SimTime + 150;
    b->next = World.bombs;
    World.bombs = b;
    MarkSpawned(b, WorldIndex.bombs);
    return b;
}

namespace {

Flame* NewFlameRecord() {
    Flame* f = TakeFromPool<Flame>();
    if (f == nullptr) return nullptr;
    f->x = 0;
    f->y = 0;
    f->size = 16;
    f->shapeBase = 0;
    f->step = 0;
    f->stepTimer = 0;
    f->expired = false;
    f->next = World.flames;
    World.flames = f;
    return f;
}

}  // namespace

Flame* SpawnFlame() {
    if (RecordAllocationGate != nullptr && !RecordAllocationGate(RecordKind::Flame)) return nullptr;
    Flame* f = NewFlameRecord();
    if (f != nullptr) MarkSpawned(f, WorldIndex.flames);
    return f;
}

Flame* SpawnGrantedFlameAt(int32_t x, int32_t y, int32_t shapeBase) {
    // Filing stops at the first filed record, so the unfiled ones go first.
    FileNewFlames();
    Flame* f = NewFlameRecord();
    if (f == nullptr) return nullptr;
    f->x = x;
    f->y = y;
    f->shapeBase = shapeBase;
    FileRecord(f, WorldIndex.flames);
    return f;
}

Wall* SpawnWall() {
    Wall* w = AllocateRecord<Wall>(RecordKind::Wall);
    if (w == nullptr) return nullptr;
    w->x = 0;
    w->y = 0;
    w->size = 16;
    w->frame = 2;
    w->frameTimer = 0;
    w->crumbling = false;
    w->crumbleAt = World.SimTime + 6000;
    w->next = World.walls;
    World.walls = w;
    MarkSpawned(w, WorldIndex.walls);
    return w;
}

Bomb* FindBombAt(int32_t x, int32_t y) { return FindRecordAt(World.bombs, WorldIndex.bombs, x, y); }
Wall* FindWallAt(int32_t x, int32_t y) { return FindRecordAt(World.walls, WorldIndex.walls, x, y); }
Flame* FindFlameAt(int32_t x, int32_t y) {
    return FindRecordAt(World.flames, WorldIndex.flames, x, y);
}

bool IsFreeOfWalls(int32_t x, int32_t y) {
    if (World.walls == nullptr) return true;
    FileNewWalls();
    // Two squares of side 16 overlap when their centres lie within 15
    // pixels on both axes.
    return VisitRecordsNear(WorldIndex.walls, int64_t(x) - 15, int64_t(y) - 15, int64_t(x) + 15,
                            int64_t(y) + 15,
                            [x, y](const Wall* w) { return !SquaresOverlap(*w, x, y, 16); });
}

bool IsCellEmpty(int32_t x, int32_t y) {
    if (FindBombAt(x, y) != nullptr) return false;
    if (FindFlameAt(x, y) != nullptr) return false;
    if (FindWallAt(x, y) != nullptr) return false;
    struct CellSquare {
        int32_t x, y, size;
    } cell{SnapToCell(x), SnapToCell(y), 16};
    FileNewPlayers();
    return VisitRecordsNear(WorldIndex.players, int64_t(cell.x) - 15, int64_t(cell.y) - 15,
                            int64_t(cell.x) + 15, int64_t(cell.y) + 15, [&cell](const Player* p) {
                                return !SquaresOverlap(cell, p->x, p->y, 16);
                            });
}

void ResetWorld() {
    for (int32_t skin = 0; skin < SkinTotal; ++skin) World.DeathsBySkin[skin] = 0;
    World.TotalDeaths = 0;
    World.TotalAlive = 0;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) World.AliveBySkin[skin] = 0;
    FreeList(World.players);
    FreeList(World.bombs);
    FreeList(World.walls);
    FreeList(World.flames);
    ClearBuckets(WorldIndex.players);
    ClearBuckets(WorldIndex.bombs);
    ClearBuckets(WorldIndex.flames);
    ClearBuckets(WorldIndex.walls);
    for (int32_t i = 0; i < Settings.StartPlayers; ++i) {
        // A spawn that fails is skipped; the skin draw has been taken.
        SpawnPlayer(PickSkin());
    }
    World.StartTime = WallClockSeconds();
}
