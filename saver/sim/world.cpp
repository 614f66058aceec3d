// The World's records: creation, cell lookups, occupancy tests and reset.
#include "sim/world.h"

#include "shell/portable/settings.h"
#include "sim/clock.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/record_pool.h"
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

// One spawn coordinate along an axis of the given extent. The draw is always
// taken so that the sequence of draws does not depend on the arena's size; an
// axis of 46 pixels or less leaves no spawn range and gets its centre.
int32_t SpawnCoordinate(int32_t low, int32_t extent) {
    int32_t draw = GameRandom.Next();
    if (extent <= 2 * 23) return low + extent / 2;
    return low + 23 + draw % (extent - 2 * 23);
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
    p->size = 23;
    p->next = World.players;
    p->x = SpawnCoordinate(Arena.left, Arena.right - Arena.left);
    p->y = SpawnCoordinate(Arena.top, Arena.bottom - Arena.top);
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
    b->size = 16;
    b->range = 2;
    b->explodeAt = World.SimTime + 150;
    b->next = World.bombs;
    World.bombs = b;
    MarkSpawned(b, WorldIndex.bombs);
    return b;
}

namespace {

Flame* NewFlameRecord() {
    Flame* f = TakeRecord<Flame>();
    if (f == nullptr) return nullptr;
    f->size = 16;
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
    w->size = 16;
    w->frame = 2;
    w->crumbleAt = World.SimTime + 6000;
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
    EmptyWorldIndex();
    for (int32_t i = 0; i < Settings.StartPlayers; ++i) {
        // A spawn that fails is skipped; the skin draw has been taken.
        SpawnPlayer(PickSkin());
    }
    World.StartTime = WallClockSeconds();
}
