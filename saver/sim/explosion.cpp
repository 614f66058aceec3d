// Explosions: a cross of flames from a bomb's cell, each flame applying all of
// its effects at the moment it is placed.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "sim/geometry.h"
#include "sim/spatial_index.h"
#include "sim/world.h"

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

// What the bomb pass knows of one cell. A stamp holds the number of the pass
// it is valid in, so the table needs no clearing between passes.
struct BlastCell {
    uint32_t flamesIn;    // the cell's flame state lives here: the flames from before the pass are expired
    uint32_t killedIn;    // the kill test has covered the cell
    uint32_t bombSetIn;   // the newest bomb on the cell, if any, has explodeAt = SimTime
    int32_t newestFlame;  // the cell's flame of the pass: its index in laid, or NoFlame or WallOnCell
};
constexpr int32_t NoFlame = -1;
constexpr int32_t WallOnCell = -2;

struct LaidFlame {
    int32_t cell;
    int32_t shape;
};

// A bomb pass lays some 100,000 flames when 10,000 figures fill the arena
// with bombs, a dozen on each cell, every one but the last on a cell
// superseded within the pass. So the pass settles each cell by its first
// flame (walls, kill test, bomb) and logs the flames; only the last flame of
// each cell becomes a record, at the end of the pass. Arenas with more cells
// than CellLimit lay each flame as outside a pass.
struct BlastState {
    bool active;
    uint32_t pass;
    int32_t cols, rows;
    std::vector<BlastCell> cells;  // row by row
    std::vector<LaidFlame> laid;   // in the order laid
};
BlastState Blasts;
constexpr int64_t CellLimit = int64_t(1) << 20;

// The number of cells whose centres lie within 0 .. last.
int64_t CellsUpTo(int32_t last) { return last >= 8 ? (int64_t(last) - 8) / 16 + 1 : 0; }

// The flame laid in a bomb pass: every effect PlaceFlame has, in the same
// order, with the lookups that cannot change the outcome left out.
bool LayFlameInPass(int32_t cx, int32_t cy, int32_t px, int32_t py, int32_t shape) {
    const int32_t index = cy * Blasts.cols + cx;
    BlastCell& cell = Blasts.cells[static_cast<size_t>(index)];
    if (cell.flamesIn != Blasts.pass) {
        cell.flamesIn = Blasts.pass;
        Flame* older = FindFlameAt(px, py);
        if (older != nullptr) older->expired = true;
        Wall* wall = FindWallAt(px, py);
        if (wall != nullptr) {
            if (!wall->crumbling) {
                wall->frameTimer = 0;
                wall->crumbling = true;
            }
            cell.newestFlame = WallOnCell;
            return false;
        }
        cell.newestFlame = NoFlame;
    } else if (cell.newestFlame == WallOnCell) {
        return false;  // crumbling since the first flame
    }

    // The new flame supersedes the cell's earlier flame of the pass, also
    // when the allocation gate refuses its record.
    if (RecordAllocationGate == nullptr || RecordAllocationGate(RecordKind::Flame)) {
        cell.newestFlame = static_cast<int32_t>(Blasts.laid.size());
        Blasts.laid.push_back(LaidFlame{index, shape});
    } else {
        cell.newestFlame = NoFlame;
    }
    if (cell.killedIn != Blasts.pass) {
        cell.killedIn = Blasts.pass;
        KillPlayersUnder(px, py);
    }
    if (cell.bombSetIn != Blasts.pass) {
        cell.bombSetIn = Blasts.pass;
        Bomb* bomb = FindBombAt(px, py);
        if (bomb != nullptr) bomb->explodeAt = World.SimTime;
    }
    return true;
}

}  // namespace

void BeginBlasts() {
    const int64_t cols = CellsUpTo(Arena.right);
    const int64_t rows = CellsUpTo(Arena.bottom);
    Blasts.active = cols * rows <= CellLimit;
    if (!Blasts.active) return;
    if (cols != Blasts.cols || rows != Blasts.rows) {
        Blasts.cols = static_cast<int32_t>(cols);
        Blasts.rows = static_cast<int32_t>(rows);
        Blasts.cells.assign(static_cast<size_t>(cols * rows), BlastCell{});
        Blasts.pass = 0;
    }
    if (++Blasts.pass == 0) {
        std::fill(Blasts.cells.begin(), Blasts.cells.end(), BlastCell{});
        Blasts.pass = 1;
    }
}

void ClearBlastedBomb(const Bomb* bomb) {
    if (!Blasts.active || bomb->x < 0 || bomb->y < 0) return;
    const int32_t cx = bomb->x / 16;
    const int32_t cy = bomb->y / 16;
    if (cx >= Blasts.cols || cy >= Blasts.rows) return;
    // The next flame on the cell looks for an older bomb on it.
    Blasts.cells[static_cast<size_t>(cy * Blasts.cols + cx)].bombSetIn = 0;
}

void EndBlasts() {
    if (!Blasts.active) return;
    Blasts.active = false;
    // Oldest first, so that the newest flame ends at the head of the list.
    for (size_t i = 0; i < Blasts.laid.size(); ++i) {
        const LaidFlame laid = Blasts.laid[i];
        if (Blasts.cells[static_cast<size_t>(laid.cell)].newestFlame != static_cast<int32_t>(i)) continue;
        Flame* flame = SpawnGrantedFlame();
        if (flame == nullptr) continue;
        flame->x = 16 * (laid.cell % Blasts.cols) + 8;
        flame->y = 16 * (laid.cell / Blasts.cols) + 8;
        flame->shapeBase = laid.shape * 4;
    }
    Blasts.laid.clear();
}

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
    if (Blasts.active) return LayFlameInPass(cx, cy, px, py, shape);

    Flame* older = FindFlameAt(px, py);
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
    }

    KillPlayersUnder(px, py);

    Bomb* bomb = FindBombAt(px, py);
    if (bomb != nullptr) bomb->explodeAt = World.SimTime;
    return true;
}
