// The World's records: creation, cell lookups, occupancy tests and reset.
#include "sim/world.h"

#include <new>

#include "shell/settings.h"
#include "sim/clock.h"
#include "sim/geometry.h"
#include "sim/random.h"

WorldState World;
bool (*RecordAllocationGate)(RecordKind kind) = nullptr;

namespace {

template <typename Record>
Record* AllocateRecord(RecordKind kind) {
    if (RecordAllocationGate != nullptr && !RecordAllocationGate(kind)) return nullptr;
    return new (std::nothrow) Record();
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
Record* FindRecordAt(Record* head, int32_t x, int32_t y) {
    int32_t sx = SnapToCell(x);
    int32_t sy = SnapToCell(y);
    for (Record* r = head; r != nullptr; r = r->next) {
        if (r->x == sx && r->y == sy) return r;
    }
    return nullptr;
}

template <typename Record>
void FreeList(Record*& head) {
    while (head != nullptr) {
        Record* next = head->next;
        delete head;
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
    return b;
}

Flame* SpawnFlame() {
    Flame* f = AllocateRecord<Flame>(RecordKind::Flame);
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
    return w;
}

Bomb* FindBombAt(int32_t x, int32_t y) { return FindRecordAt(World.bombs, x, y); }
Wall* FindWallAt(int32_t x, int32_t y) { return FindRecordAt(World.walls, x, y); }
Flame* FindFlameAt(int32_t x, int32_t y) { return FindRecordAt(World.flames, x, y); }

bool IsFreeOfWalls(int32_t x, int32_t y) {
    for (Wall* w = World.walls; w != nullptr; w = w->next) {
        if (SquaresOverlap(*w, x, y, 16)) return false;
    }
    return true;
}

bool IsCellEmpty(int32_t x, int32_t y) {
    if (FindBombAt(x, y) != nullptr) return false;
    if (FindFlameAt(x, y) != nullptr) return false;
    if (FindWallAt(x, y) != nullptr) return false;
    struct CellSquare {
        int32_t x, y, size;
    } cell{SnapToCell(x), SnapToCell(y), 16};
    for (Player* p = World.players; p != nullptr; p = p->next) {
        if (SquaresOverlap(cell, p->x, p->y, 16)) return false;
    }
    return true;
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
    for (int32_t i = 0; i < Settings.StartPlayers; ++i) {
        // A spawn that fails is skipped; the skin draw has been taken.
        SpawnPlayer(PickSkin());
    }
    World.StartTime = WallClockSeconds();
}
