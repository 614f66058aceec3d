// The plain rules: every lookup and test walks its list from the head. Kept
// as the engine was before its spatial indexes, so that any difference the
// indexes make shows up in the differential test.
#include "reference/reference_sim.h"

#include <new>

#include "sim/clock.h"
#include "sim/encounter.h"
#include "sim/geometry.h"
#include "sim/settings.h"
#include "sim/tick.h"

namespace reference {

// Runs the whole arena game on the four singly linked lists in World, where new records go to the
// head and each list therefore runs newest first. SimulateTick moves the clock on and then walks
// players, bombs, flames and walls in that order, so a bomb that falls due lays its flames before
// the flame pass ages them. Encounters in the player pass create children and bombs, explosions
// mark players as dying and walls as crumbling, and the later passes remove what has run out.
// Rules draw from the one GameRandom, so the number and order of draws are part of the behaviour.
WorldState World;
GameRandomGenerator GameRandom;

// Takes one draw and returns the enabled skin at that place, counting the set bits of SkinSelect
// from the lowest. With bits 0, 2 and 5 set and SkinCount 3, a draw of 7 gives k = 1: skin 0
// lowers k to 0, skin 1 is passed over and skin 2 is returned. SkinCount must not be zero.
int32_t PickSkin() {
    int32_t k = GameRandom.Next() % Settings.SkinCount;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if ((Settings.SkinSelect & (1u << skin)) == 0) continue;
        if (k == 0) return skin;
        --k;
    }
    return SkinTotal - 1;
}

namespace {

template <typename Record>
Record* AllocateRecord(RecordKind kind) {
    // No gate means that the allocation may go ahead. A refusal and a lack of memory both come
    // back as null, and the spawn functions test for it before they touch a list, a counter or the
    // generator.
    if (RecordAllocationGate != nullptr && !RecordAllocationGate(kind)) return nullptr;
    return new (std::nothrow) Record();
}

// One spawn coordinate along an axis of the given extent. The draw is always
// taken so that the sequence of draws does not depend on the arena's size; an
// axis of 46 pixels or less leaves no spawn range and gets its centre.
int32_t SpawnCoordinate(int32_t low, int32_t extent) {
    int32_t draw = GameRandom.Next();
    if (extent <= 2 * 23) return low + extent / 2;
    // With low 0 and extent 1024 the remainder is taken by 978, so a draw that is not negative
    // lands on 23 to 1000.
    return low + 23 + draw % (extent - 2 * 23);
}

// Snaps the asked point but compares the record's own position as stored, so a record is found
// only once it has been put on a cell centre. If two share a cell, the newer one is found.
template <typename Record>
Record* FindRecordAt(Record* head, int32_t x, int32_t y) {
    int32_t sx = SnapToCell(x);
    int32_t sy = SnapToCell(y);
    for (Record* r = head; r != nullptr; r = r->next) {
        if (r->x == sx && r->y == sy) return r;
    }
    return nullptr;
}

// Reads the next link before the delete and moves the caller's own head along, which leaves the
// list empty and ready for new spawns.
template <typename Record>
void FreeList(Record*& head) {
    while (head != nullptr) {
        Record* next = head->next;
        delete head;
        head = next;
    }
}

}  // namespace

// Takes three draws, for x, y and power in that order, and none when allocation fails. TryBreeding
// later overwrites the position, but the draws for it have still been taken.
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
    // Zero makes the next player pass choose a direction at once.
    p->stepsLeft = 0;
    p->dying = false;
    p->fertileAt = World.SimTime + 250;
    p->power = GameRandom.Next() % 6 + 1;
    // A child born during the player pass lands ahead of the walk, so it is first visited in the
    // next tick.
    World.players = p;
    p->skin = skin;
    // These counts must change together with the list; RemoveDeadPlayer takes them down again.
    World.TotalAlive += 1;
    World.AliveBySkin[skin] += 1;
    return p;
}

// The position is a placeholder that the caller must replace with a cell centre, and TryBombDrop
// also replaces the range with the player's power.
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

// Bombs, flames and walls are looked up by cell, but players by overlap, so a player standing
// mainly in a neighbouring cell can still make this one count as occupied. Dying players count
// too.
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

// Clears the counters before the spawns, which count themselves back in. SimTime and the
// generator's state carry on, so the new players' fertileAt follows from the current time.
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

namespace {

// The link that points at the current record: the previous survivor's next,
// or the list head when there is none.
template <typename Record>
Record*& LinkTo(Record*& head, Record* previous) {
    // Returned by reference, so that assigning to the result unlinks the record.
    return previous != nullptr ? previous->next : head;
}

// Each direction part becomes -1, 0 or 1. Sideways movement decides the facing before vertical
// movement does: dx 1 with dy -1 gives frameBase 3, not 9. A player told to stand keeps its old
// facing, and a stretch of 0 steps means a fresh choice in the next tick.
void ChooseDirection(Player* p) {
    p->dx = 1 - GameRandom.Next() % 3;
    p->dy = 1 - GameRandom.Next() % 3;
    p->stepsLeft = GameRandom.Next() % 250;
    if (p->dx == 0 && p->dy == 0 && p->walkPhase != 0) {
        p->walkPhase = 0;
        p->walkTimer = 0;
    }
    if (p->dx > 0) {
        p->frameBase = 3;
    } else if (p->dx < 0) {
        p->frameBase = 6;
    } else if (p->dy > 0) {
        p->frameBase = 0;
    } else if (p->dy < 0) {
        p->frameBase = 9;
    }
}

// A move is made whole or not at all: a diagonal step blocked on one axis stops both. A standing
// player also comes through here, and its stepsLeft runs down so that the pause ends.
void StepPlayer(Player* p) {
    int32_t nx = p->x + p->dx;
    int32_t ny = p->y + p->dy;
    bool blocked = nx < Arena.left + p->size || nx > Arena.right - p->size ||
                   ny < Arena.top + p->size || ny > Arena.bottom - p->size ||
                   !IsFreeOfWalls(nx, ny);
    if (blocked) {
        // With no steps left, the next tick picks a new direction.
        p->dx = 0;
        p->dy = 0;
        p->stepsLeft = 0;
        p->walkPhase = 0;
        p->walkTimer = 0;
    } else {
        p->x = nx;
        p->y = ny;
        p->stepsLeft -= 1;
    }
    if (p->dx == 0 && p->dy == 0) return;
    // The first step leaves the standing pose at once; after that poses 1 and 2 alternate every 10
    // steps.
    if (p->walkPhase == 0) {
        p->walkPhase = 1;
    } else {
        p->walkTimer += 1;
        if (p->walkTimer >= 10) {
            p->walkPhase = p->walkPhase == 1 ? 2 : 1;
            p->walkTimer = 0;
        }
    }
}

// A random walk of walls from the dead player's cell, one cell up, down, left
// or right per step, ending at the arena's edge or at a cell that is not empty.
void LeaveWallCluster(int32_t x, int32_t y) {
    if (GameRandom.Next() % 100 >= Settings.WallSpawn) return;
    int32_t cells = GameRandom.Next() % 64 + 1;
    if (!IsCellEmpty(x, y)) return;
    for (;;) {
        Wall* w = SpawnWall();
        // A wall that could not be allocated still uses up one of the cells, and the walk goes on.
        if (w != nullptr) {
            w->x = SnapToCell(x);
            w->y = SnapToCell(y);
        }
        cells -= 1;
        if (cells == 0) return;
        // The first draw sets the sign and the second the axis; swapping them would change the
        // walk for the same seed.
        int32_t d = GameRandom.Next() % 2 == 1 ? 16 : -16;
        if (GameRandom.Next() % 2 == 1) {
            x += d;
        } else {
            y += d;
        }
        if (x < 0 || y < 0 || x > Arena.right || y > Arena.bottom) return;
        // The cell just left normally holds a new wall, so a step straight back ends the walk.
        if (!IsCellEmpty(x, y)) return;
    }
}

// p is already unlinked.
void RemoveDeadPlayer(Player* p) {
    World.TotalDeaths += 1;
    World.DeathsBySkin[p->skin] += 1;
    World.AliveBySkin[p->skin] -= 1;
    int32_t x = p->x;
    int32_t y = p->y;
    delete p;
    World.TotalAlive -= 1;
    // Must come after the unlinking, or the dead player's own square would make its cell count as
    // occupied.
    LeaveWallCluster(x, y);
}

// Returns true when the death animation has ended and p must be removed.
bool AdvanceDeath(Player* p) {
    // While a player is dying, stepsLeft counts up the ticks of the current frame. Each frame
    // lasts 13 visits, and frames 12 to 19 make 8 of them, so the 104th visit ends the animation.
    p->stepsLeft += 1;
    if (p->stepsLeft <= 12) return false;
    if (p->frameBase > 18) return true;
    p->frameBase += 1;
    p->stepsLeft = 0;
    return false;
}

void PlayerPass() {
    Player* previous = nullptr;
    Player* p = World.players;
    while (p != nullptr) {
        if (p->dying) {
            if (AdvanceDeath(p)) {
                Player* successor = p->next;
                LinkTo(World.players, previous) = successor;
                RemoveDeadPlayer(p);
                p = successor;
                continue;
            }
        } else if (p->stepsLeft == 0) {
            ChooseDirection(p);
        } else {
            StepPlayer(p);
        }
        // The qualified name is needed because Player is declared outside this namespace, and an
        // unqualified call would also consider functions declared beside it. Encounters come after
        // the move, so they see p's new position.
        if (!p->dying) reference::ResolveEncounters(p);
        previous = p;
        p = p->next;
    }
}

void BombPass() {
    Bomb* previous = nullptr;
    Bomb* b = World.bombs;
    while (b != nullptr) {
        if (World.SimTime >= b->explodeAt) {
            // The bomb stays linked while it explodes, and its successor is read only afterwards.
            // Another bomb hit by the blast is made due now: further down the list it explodes in
            // this same pass, nearer the head it waits for the next tick.
            reference::ExplodeBomb(b);
            Bomb* successor = b->next;
            LinkTo(World.bombs, previous) = successor;
            delete b;
            b = successor;
            continue;
        }
        b->frameTimer += 1;
        if (b->frameTimer >= 10) {
            b->frameTimer = 0;
            b->frame = b->frame >= 2 ? 0 : b->frame + 1;
        }
        previous = b;
        b = b->next;
    }
}

// Steps 0 to 3 last 7 visits each, so a flame goes on its 28th visit, the first being in the tick
// that laid it. An expired flame goes at once, whatever its step.
void FlamePass() {
    Flame* previous = nullptr;
    Flame* f = World.flames;
    while (f != nullptr) {
        bool done = f->expired;
        if (!done) {
            f->stepTimer += 1;
            if (f->stepTimer > 6) {
                if (f->step >= 3) {
                    done = true;
                } else {
                    f->step += 1;
                    f->stepTimer = 0;
                }
            }
        }
        if (done) {
            Flame* successor = f->next;
            LinkTo(World.flames, previous) = successor;
            delete f;
            f = successor;
            continue;
        }
        previous = f;
        f = f->next;
    }
}

// A crumbling wall shows frames 2 to 8 for 7 visits each and is removed on the 49th. One that
// reaches crumbleAt here starts to age in the next tick, while one hit by a flame in the bomb pass
// starts in the same tick.
void WallPass() {
    Wall* previous = nullptr;
    Wall* w = World.walls;
    while (w != nullptr) {
        if (w->crumbling) {
            w->frameTimer += 1;
            if (w->frameTimer > 6) {
                if (w->frame > 7) {
                    Wall* successor = w->next;
                    LinkTo(World.walls, previous) = successor;
                    delete w;
                    w = successor;
                    continue;
                }
                w->frame += 1;
                w->frameTimer = 0;
            }
        } else if (World.SimTime >= w->crumbleAt) {
            w->frameTimer = 0;
            w->crumbling = true;
        }
        previous = w;
        w = w->next;
    }
}

// A dying player still counts as alive until its animation ends, so the restart waits for that. It
// runs after the passes because ResetWorld frees the records they walk.
void AutoRestart() {
    if (Settings.DoRestart == 0) return;
    int32_t skinsAlive = 0;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if (World.AliveBySkin[skin] != 0) skinsAlive += 1;
    }
    if (skinsAlive < 2) ResetWorld();
}

// Moves a timing field down with SimTime; see SimTimeRebaseBy.
void RebaseField(int32_t& field) {
    // Old times are raised first, so that repeated rebases cannot push them down without limit. If
    // the shift were 1000 and SimTime 5000, a field of 4200 would become 3200 and stay 800 ticks
    // past, while 100 would be raised to 4000 and become 3000.
    int32_t oldest = World.SimTime - SimTimeRebaseBy;
    if (field < oldest) field = oldest;
    field -= SimTimeRebaseBy;
}

}  // namespace

void RebaseSimTime() {
    for (Player* p = World.players; p != nullptr; p = p->next) RebaseField(p->fertileAt);
    for (Bomb* b = World.bombs; b != nullptr; b = b->next) RebaseField(b->explodeAt);
    for (Wall* w = World.walls; w != nullptr; w = w->next) RebaseField(w->crumbleAt);
    // Must come last, since RebaseField measures against the SimTime from before the shift.
    World.SimTime -= SimTimeRebaseBy;
}

void SimulateTick() {
    if (World.SimTime >= SimTimeRebaseAt) RebaseSimTime();
    World.SimTime += 1;
    PlayerPass();
    BombPass();
    FlamePass();
    WallPass();
    AutoRestart();
}

// Lays the centre and then walks each arm outwards until its range, the grid's edge or a false
// from PlaceFlame ends it. The end shape goes to the last cell of the clipped range: with cx 1 and
// range 3 the left arm is cell 0 alone, drawn as EndLeft. An arm stopped early by a wall gets no
// end piece.
void ExplodeBomb(Bomb* bomb) {
    int32_t cx = bomb->x / 16;
    int32_t cy = bomb->y / 16;
    int32_t r = bomb->range;
    // The centre's result does not matter: the four arms are laid in any case.
    reference::PlaceFlame(cx, cy, Centre);

    int32_t lo = cx - r >= 0 ? cx - r : 0;
    for (int32_t i = cx - 1; i >= lo; --i) {
        if (!reference::PlaceFlame(i, cy, i == lo ? EndLeft : Horizontal)) break;
    }
    int32_t hi = cx + r <= GridCols - 1 ? cx + r : GridCols - 1;
    for (int32_t i = cx + 1; i <= hi; ++i) {
        if (!reference::PlaceFlame(i, cy, i == hi ? EndRight : Horizontal)) break;
    }
    lo = cy - r >= 0 ? cy - r : 0;
    for (int32_t j = cy - 1; j >= lo; --j) {
        if (!reference::PlaceFlame(cx, j, j == lo ? EndUp : Vertical)) break;
    }
    hi = cy + r <= GridRows - 1 ? cy + r : GridRows - 1;
    for (int32_t j = cy + 1; j <= hi; ++j) {
        if (!reference::PlaceFlame(cx, j, j == hi ? EndDown : Vertical)) break;
    }
}

// Returns whether the arm may go on past this cell. A wall takes the blast: it starts to crumble,
// no flame is laid, and players and bombs on the cell are not looked at.
bool PlaceFlame(int32_t cx, int32_t cy, int32_t shape) {
    int32_t px = 16 * cx + 8;
    int32_t py = 16 * cy + 8;
    if (px < 0 || py < 0 || px > Arena.right || py > Arena.bottom) return false;

    Flame* older = FindFlameAt(px, py);
    // Only marked here; the flame pass unlinks and deletes it later in the tick.
    if (older != nullptr && !older->expired) older->expired = true;

    Wall* wall = FindWallAt(px, py);
    if (wall != nullptr) {
        if (!wall->crumbling) {
            wall->frameTimer = 0;
            wall->crumbling = true;
        }
        return false;
    }

    // Without a flame record the cell shows no flame, but the blast itself is
    // defined by the cell's square: its players and bomb are still hit and
    // the arm goes on.
    Flame* flame = SpawnFlame();
    if (flame != nullptr) {
        flame->x = px;
        flame->y = py;
        // Four consecutive images belong to each shape, one for each flame step from 0 to 3.
        flame->shapeBase = shape * 4;
    }

    struct CellSquare {
        int32_t x, y, size;
    } cell{px, py, 16};
    for (Player* p = World.players; p != nullptr; p = p->next) {
        // A player already dying is skipped, or a second blast would start its animation again.
        if (p->dying || !SquaresOverlap(cell, p->x, p->y, 14)) continue;
        p->dying = true;
        p->stepsLeft = 0;
        p->frameBase = 12;
        p->walkPhase = 0;
    }

    Bomb* bomb = FindBombAt(px, py);
    if (bomb != nullptr) bomb->explodeAt = World.SimTime;
    return true;
}

namespace {

// All the limits are tested before the two draws, so a pair that may not breed leaves the
// generator untouched.
void TryBreeding(Player* p, Player* q) {
    if (Settings.PlayerSpawn == 0) return;
    if (World.TotalAlive >= Settings.MaxPlayers) return;
    int32_t skinAlive = World.AliveBySkin[p->skin];
    if (skinAlive >= Settings.SkinPlayers) return;
    if (p->fertileAt > World.SimTime) return;
    if (q->fertileAt > World.SimTime) return;

    int32_t chance =
        BreedingChance(Settings.PlayerSpawn, World.TotalAlive, Settings.SkinCount, skinAlive);
    int32_t r1 = GameRandom.Next();
    int32_t r2 = GameRandom.Next();
    if ((r1 * r2) % 10000 >= chance) return;

    Position m = Midpoint(*p, *q);
    if (IsFreeOfWalls(m.x, m.y)) {
        Player* child = SpawnPlayer(p->skin);
        if (child != nullptr) {
            child->x = m.x;
            child->y = m.y;
        }
    }
    // Set even when a wall or a failed allocation prevented the child. Only p has to wait; q's
    // fertileAt stays as it was.
    p->fertileAt = World.SimTime + 50;
}

// BombSpawn is a chance in thousandths. The draw comes before the search for a bomb, so it is
// taken whether or not the cell already has one.
void TryBombDrop(Player* p, Player* q) {
    if (GameRandom.Next() % 1000 >= Settings.BombSpawn) return;
    Position m = Midpoint(*p, *q);
    if (FindBombAt(m.x, m.y) != nullptr) return;
    Bomb* bomb = SpawnBomb();
    if (bomb == nullptr) return;
    bomb->x = SnapToCell(m.x);
    bomb->y = SnapToCell(m.y);
    bomb->range = p->power;
}

}  // namespace

// Looks only at the players after p, so a pair is met once per tick, with the newer player as p.
// That player passes on its skin to a child or its power to a bomb.
void ResolveEncounters(Player* p) {
    for (Player* q = p->next; q != nullptr; q = q->next) {
        if (q->dying) continue;
        if (!SquaresOverlap(*p, q->x, q->y, 16)) continue;
        if (q->skin == p->skin) {
            TryBreeding(p, q);
        } else {
            TryBombDrop(p, q);
        }
    }
}

}  // namespace reference
