// Explosions: a cross of flames from a bomb's cell, each flame applying all of
// its effects at the moment it is placed.
#include "sim/geometry.h"
#include "sim/spatial_index.h"
#include "sim/world.h"

uint64_t CurrentBombPass = 0;

namespace {

// The flame's square of side 16 meets a player's square of side 14 when the
// centres lie within 14 pixels on both axes. A kill changes nothing that
// another kill reads, so the players are taken in any order.
void KillPlayersUnder(int32_t px, int32_t py) {
    struct CellSquare {
        int32_t x, y, size;
    } cell{px, py, 16};
    FileNewPlayers();
    VisitRecordsNear(WorldIndex.players, int64_t(px) - 14, int64_t(py) - 14, int64_t(px) + 14, int64_t(py) + 14,
                     [&cell](Player* p) {
                         if (p->dying || !SquaresOverlap(cell, p->x, p->y, 14)) return true;
                         p->dying = true;
                         p->stepsLeft = 0;
                         p->frameBase = 12;
                         p->walkPhase = 0;
                         return true;
                     });
}

}  // namespace

void ExplodeBomb(Bomb* bomb) {
    int32_t cx = bomb->x / 16;
    int32_t cy = bomb->y / 16;
    int32_t r = bomb->range;
    // The centre's result does not matter: the four arms are laid in any case.
    PlaceFlame(cx, cy, Centre);

    int32_t lo = cx - r >= 0 ? cx - r : 0;
    for (int32_t i = cx - 1; i >= lo; --i) {
        if (!PlaceFlame(i, cy, i == lo ? EndLeft : Horizontal)) break;
    }
    int32_t hi = cx + r <= GridCols - 1 ? cx + r : GridCols - 1;
    for (int32_t i = cx + 1; i <= hi; ++i) {
        if (!PlaceFlame(i, cy, i == hi ? EndRight : Horizontal)) break;
    }
    lo = cy - r >= 0 ? cy - r : 0;
    for (int32_t j = cy - 1; j >= lo; --j) {
        if (!PlaceFlame(cx, j, j == lo ? EndUp : Vertical)) break;
    }
    hi = cy + r <= GridRows - 1 ? cy + r : GridRows - 1;
    for (int32_t j = cy + 1; j <= hi; ++j) {
        if (!PlaceFlame(cx, j, j == hi ? EndDown : Vertical)) break;
    }
}

bool PlaceFlame(int32_t cx, int32_t cy, int32_t shape) {
    int32_t px = 16 * cx + 8;
    int32_t py = 16 * cy + 8;
    if (px < 0 || py < 0 || px > Arena.right || py > Arena.bottom) return false;

    Flame* older = FindFlameAt(px, py);
    const bool killedHere = older != nullptr && CurrentBombPass != 0 && older->killedIn == CurrentBombPass;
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
        flame->shapeBase = shape * 4;
        flame->killedIn = CurrentBombPass;
    }

    if (!killedHere) KillPlayersUnder(px, py);

    Bomb* bomb = FindBombAt(px, py);
    if (bomb != nullptr) bomb->explodeAt = World.SimTime;
    return true;
}
