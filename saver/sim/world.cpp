// The World's records: creation, cell lookups, occupancy tests and reset.
// The rules here, each written once:
//   SpawnPlayer (SpawnCoordinate)  a new player's place, power and fertility
//   SpawnBomb, SpawnWall           a new bomb's fuse and range, a wall's
//                                  time to crumble by itself
//   IsFreeOfWalls, IsCellEmpty     where a player may stand, where a wall
//                                  may be left
//   DeathEndsAtNextTurn            when a dying player is removed
// A change to a rule goes here, into the plain model
// (tests/sim/reference/reference_sim.cpp), and tests/sim/differential_test.cpp
// holds the two to each other.
#include "sim/world.h"

#include "sim/clock.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/record_pool.h"
#include "sim/settings.h"
#include "sim/spatial_index.h"

WorldState World;
bool (*RecordAllocationGate)(RecordKind kind) = nullptr;

namespace {

// Every field zero: the Spawn operations set only those that start otherwise.
template <typename Record>
Record* AllocateRecord(RecordKind kind) {
    if (RecordAllocationGate != nullptr && !RecordAllocationGate(kind)) return nullptr;
    return TakeRecord<Record>();
}

// One spawn coordinate along an axis of the given extent, a player's size
// away from both ends. The draw is always taken so that the sequence of draws
// does not depend on the arena's size; an axis of 46 pixels or less leaves no
// spawn range and gets its centre.
int32_t SpawnCoordinate(int32_t low, int32_t extent) {
    int32_t draw = GameRandom.Next();
    if (extent <= 2 * PlayerSize) return low + extent / 2;
    return low + PlayerSize + draw % (extent - 2 * PlayerSize);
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

Player* SpawnPlayer(int32_t skin) {
    Player* p = AllocateRecord<Player>(RecordKind::Player);
    if (p == nullptr) return nullptr;
    p->size = PlayerSize;
    p->next = World.players;
    p->x = SpawnCoordinate(Arena.left, Arena.right - Arena.left);
    p->y = SpawnCoordinate(Arena.top, Arena.bottom - Arena.top);
    p->fertileAt = World.SimTime + FertileDelay;
    p->power = GameRandom.Next() % MaxPower + 1;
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
    b->size = BombSize;
    b->range = SpawnedBombRange;
    b->explodeAt = World.SimTime + BombFuse;
    b->next = World.bombs;
    World.bombs = b;
    MarkSpawned(b, WorldIndex.bombs);
    return b;
}

namespace {

Flame* NewFlameRecord() {
    Flame* f = TakeRecord<Flame>();
    if (f == nullptr) return nullptr;
    f->size = FlameSize;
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
    FileFlame(f);
    return f;
}

Wall* SpawnWall() {
    Wall* w = AllocateRecord<Wall>(RecordKind::Wall);
    if (w == nullptr) return nullptr;
    w->size = WallSize;
    w->frame = WallIntactFrame;
    w->crumbleAt = World.SimTime + WallCrumbleDelay;
    w->next = World.walls;
    World.walls = w;
    MarkSpawned(w, WorldIndex.walls);
    return w;
}

Bomb* FindBombAt(int32_t x, int32_t y) {
    return FindRecordOnCell(World.bombs, WorldIndex.bombs, SnapToCell(x), SnapToCell(y));
}
Wall* FindWallAt(int32_t x, int32_t y) {
    return FindRecordOnCell(World.walls, WorldIndex.walls, SnapToCell(x), SnapToCell(y));
}
Flame* FindFlameAt(int32_t x, int32_t y) {
    return FindRecordOnCell(World.flames, WorldIndex.flames, SnapToCell(x), SnapToCell(y));
}

bool IsFreeOfWalls(int32_t x, int32_t y) {
    if (World.walls == nullptr) return true;
    FileNewWalls();
    // The walls whose square meets the body of a player standing at (x, y):
    // their centres lie within x - high .. x - low, and likewise on y.
    constexpr int32_t low = OverlapLow(WallSize, PlayerBodySize);
    constexpr int32_t high = OverlapHigh(WallSize, PlayerBodySize);
    return VisitRecordsNear(
        WorldIndex.walls, int64_t(x) - high, int64_t(y) - high, int64_t(x) - low, int64_t(y) - low,
        [x, y](const Wall* w) { return !SquaresOverlap(*w, x, y, PlayerBodySize); });
}

bool IsCellEmpty(int32_t x, int32_t y) {
    if (FindBombAt(x, y) != nullptr) return false;
    if (FindFlameAt(x, y) != nullptr) return false;
    if (FindWallAt(x, y) != nullptr) return false;
    struct CellSquare {
        int32_t x, y, size;
    } cell{SnapToCell(x), SnapToCell(y), CellSize};
    FileNewPlayers();
    // The players whose body meets the cell: their centres lie within
    // cell + low .. cell + high.
    constexpr int32_t low = OverlapLow(CellSize, PlayerBodySize);
    constexpr int32_t high = OverlapHigh(CellSize, PlayerBodySize);
    return VisitRecordsNear(
        WorldIndex.players, int64_t(cell.x) + low, int64_t(cell.y) + low, int64_t(cell.x) + high,
        int64_t(cell.y) + high,
        [&cell](const Player* p) { return !SquaresOverlap(cell, p->x, p->y, PlayerBodySize); });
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
    EmptyWorldIndex();
    for (int32_t i = 0; i < Settings.StartPlayers; ++i) {
        // A spawn that fails is skipped; the skin draw has been taken.
        SpawnPlayer(PickSkin());
    }
    World.StartTime = WallClockSeconds();
}

bool DeathEndsAtNextTurn(const Player* p) {
    return p->stepsLeft + 1 >= DeathFrameTicks && p->frameBase >= LastDeathFrame;
}
