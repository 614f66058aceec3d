#include "sim/explosion.h"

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
    VisitRecordsNear(WorldIndex.players, int64_t(px) - 14, int64_t(py) - 14, int64_t(px) + 14,
                     int64_t(py) + 14, [&cell](Player* p) {
                         if (p->dying || !SquaresOverlap(cell, p->x, p->y, 14)) return true;
                         p->dying = true;
                         p->stepsLeft = 0;
                         p->frameBase = 12;
                         p->walkPhase = 0;
                         return true;
                     });
}

// What the bomb pass knows of one cell, in one word so that the table of a
// large arena stays in the cache. Zero for a cell no flame of the pass has
// reached; the pass clears the cells it reached when it ends.
using BlastCell = uint32_t;
constexpr BlastCell Reached =
    1u << 31;  // a flame of the pass reached the cell; the one from before expires
constexpr BlastCell WallHit = 1u << 30;  // a wall stands on the cell and ends every arm there
constexpr BlastCell BombSet =
    1u << 29;  // the newest bomb on the cell, if any, has explodeAt = SimTime
constexpr int ShapeShift = 26;
constexpr BlastCell ShapeBits = 7u << ShapeShift;  // the shape of the cell's newest flame
// The place of the cell's newest flame among the granted flames of the
// pass, from 1; 0 none. A pass lays at most 25 flames per cell (a bomb per
// cell, arms of up to 6 cells), far fewer than this holds for CellLimit cells.
constexpr BlastCell NewestFlame = (1u << ShapeShift) - 1;

// A bomb pass lays some 100,000 flames when 10,000 figures fill the arena
// with bombs, a dozen on each cell, every one but the last on a cell
// superseded within the pass. So the pass settles each cell by its first
// flame (walls, kill test, bomb) and keeps only the place and shape of the
// cell's newest flame; those become records at the end of the pass, in the
// order they were laid. Arenas with more cells than CellLimit lay each
// flame as outside a pass.
struct BlastState {
    bool active;
    int32_t cols, rows;
    std::vector<BlastCell> cells;  // row by row
    uint32_t granted;              // flames of the pass granted a record so far
    std::vector<int32_t> reached;  // the cells in cells that are not zero
    // The cells' newest flames as place << 32 | cell index, sorted by place.
    std::vector<uint64_t> newest, sorting;
};
BlastState Blasts;
constexpr int64_t CellLimit = int64_t(1) << 20;

// The number of cells whose centres lie within 0 .. last.
int64_t CellsUpTo(int32_t last) { return last >= 8 ? (int64_t(last) - 8) / 16 + 1 : 0; }

bool Blasted(BlastCell cell) { return (cell & (Reached | WallHit)) == Reached; }

// Blasts.newest in the order the flames were laid: a radix sort on the
// places, which are below 2^26, eleven bits at a time (two rounds for the
// 100,000 flames of a crowded pass).
void SortNewestFlames() {
    constexpr int DigitBits = 11;
    constexpr uint64_t DigitMask = (1u << DigitBits) - 1;
    std::vector<uint64_t>& keys = Blasts.newest;
    std::vector<uint64_t>& spare = Blasts.sorting;
    spare.resize(keys.size());
    for (int shift = 0; (uint64_t(Blasts.granted) >> shift) != 0; shift += DigitBits) {
        uint32_t starts[(1u << DigitBits) + 1] = {};
        for (uint64_t key : keys) starts[((key >> (32 + shift)) & DigitMask) + 1] += 1;
        for (uint64_t digit = 0; digit < DigitMask + 1; ++digit) starts[digit + 1] += starts[digit];
        for (uint64_t key : keys) spare[starts[(key >> (32 + shift)) & DigitMask]++] = key;
        keys.swap(spare);
    }
}

// The kill tests of the cells the pass's flames reached. A cell's test reads
// the players of nine buckets, each a cache miss on a crowded arena; when the
// blasts cover much of the arena, one walk of the player list that looks up
// the at most four cells each player's square reaches costs far less.
void KillPlayersUnderBlastedCells() {
    if (Blasts.reached.size() * 16 < static_cast<size_t>(World.TotalAlive)) {
        for (int32_t index : Blasts.reached) {
            if (Blasted(Blasts.cells[static_cast<size_t>(index)]))
                KillPlayersUnder(16 * (index % Blasts.cols) + 8, 16 * (index / Blasts.cols) + 8);
        }
        return;
    }
    for (Player* p = World.players; p != nullptr; p = p->next) {
        if (p->dying) continue;
        // The cells whose centre lies within 14 pixels of the player's.
        const int64_t c0 = std::max<int64_t>((int64_t(p->x) - 7) >> 4, 0);
        const int64_t c1 = std::min<int64_t>((int64_t(p->x) + 6) >> 4, Blasts.cols - 1);
        const int64_t r0 = std::max<int64_t>((int64_t(p->y) - 7) >> 4, 0);
        const int64_t r1 = std::min<int64_t>((int64_t(p->y) + 6) >> 4, Blasts.rows - 1);
        bool hit = false;
        for (int64_t row = r0; row <= r1 && !hit; ++row) {
            for (int64_t column = c0; column <= c1 && !hit; ++column)
                hit = Blasted(Blasts.cells[static_cast<size_t>(row * Blasts.cols + column)]);
        }
        if (!hit) continue;
        p->dying = true;
        p->stepsLeft = 0;
        p->frameBase = 12;
        p->walkPhase = 0;
    }
}

// The first flame of the pass on a cell, or one on a cell whose bomb must be
// looked up again: the cell's lookups. Returns false when a wall ends the arm.
bool SettleCell(int32_t cx, int32_t cy, BlastCell& cell);

// Lays the flames of one explosion in a bomb pass: every effect PlaceFlame
// has, in the same order, with the lookups that cannot change the outcome
// left out. Holds what every flame reads in locals of the explosion, kept in
// registers rather than reloaded after every write to the table.
struct CrossInPass {
    BlastCell* cells;
    uint32_t cols, rows;
    uint32_t granted;
    bool gated;  // the allocation gate decides on every record

    CrossInPass()
        : cells(Blasts.cells.data()),
          cols(static_cast<uint32_t>(Blasts.cols)),
          rows(static_cast<uint32_t>(Blasts.rows)),
          granted(Blasts.granted),
          gated(RecordAllocationGate != nullptr) {}
    ~CrossInPass() { Blasts.granted = granted; }

    // The cell lies inside the Arena exactly when it lies in the table.
    bool operator()(int32_t cx, int32_t cy, int32_t shape) {
        if (static_cast<uint32_t>(cx) >= cols || static_cast<uint32_t>(cy) >= rows) return false;
        BlastCell& cell = cells[static_cast<size_t>(cy) * cols + static_cast<uint32_t>(cx)];
        BlastCell settled = cell & (Reached | WallHit | BombSet);
        if (settled != (Reached | BombSet)) {
            if (settled == (Reached | WallHit) || !SettleCell(cx, cy, cell)) return false;
            settled = Reached | BombSet;
        }
        // The new flame supersedes the cell's earlier flame of the pass, also
        // when the allocation gate refuses its record.
        if (!gated || RecordAllocationGate(RecordKind::Flame))
            settled |= static_cast<BlastCell>(shape) << ShapeShift | ++granted;
        cell = settled;
        return true;
    }
};

bool SettleCell(int32_t cx, int32_t cy, BlastCell& cell) {
    const int32_t px = 16 * cx + 8;
    const int32_t py = 16 * cy + 8;
    if (cell == 0) {
        cell = Reached;
        Blasts.reached.push_back(cy * Blasts.cols + cx);
        Wall* wall = FindWallAt(px, py);
        if (wall != nullptr) {
            if (!wall->crumbling) {
                wall->frameTimer = 0;
                wall->crumbling = true;
            }
            cell |= WallHit;
            return false;
        }
    }
    cell |= BombSet;
    Bomb* bomb = FindBombAt(px, py);
    if (bomb != nullptr) bomb->explodeAt = World.SimTime;
    return true;
}

// The cross of a bomb's explosion: the centre, then the left, right, upward
// and downward arms, each from the centre outward and ended by the first cell
// where lay(cx, cy, shape) returns false.
template <typename Lay>
void LayCross(const Bomb* bomb, Lay&& lay) {
    int32_t cx = bomb->x / 16;
    int32_t cy = bomb->y / 16;
    int32_t r = bomb->range;
    // The centre's result does not matter: the four arms are laid in any case.
    lay(cx, cy, Centre);

    int32_t lo = cx - r >= 0 ? cx - r : 0;
    for (int32_t i = cx - 1; i >= lo; --i) {
        if (!lay(i, cy, i == lo ? EndLeft : Horizontal)) break;
    }
    int32_t hi = cx + r <= GridCols - 1 ? cx + r : GridCols - 1;
    for (int32_t i = cx + 1; i <= hi; ++i) {
        if (!lay(i, cy, i == hi ? EndRight : Horizontal)) break;
    }
    lo = cy - r >= 0 ? cy - r : 0;
    for (int32_t j = cy - 1; j >= lo; --j) {
        if (!lay(cx, j, j == lo ? EndUp : Vertical)) break;
    }
    hi = cy + r <= GridRows - 1 ? cy + r : GridRows - 1;
    for (int32_t j = cy + 1; j <= hi; ++j) {
        if (!lay(cx, j, j == hi ? EndDown : Vertical)) break;
    }
}

}  // namespace

void BeginBlasts() {
    const int64_t cols = CellsUpTo(Arena.right);
    const int64_t rows = CellsUpTo(Arena.bottom);
    Blasts.active = cols * rows <= CellLimit;
    if (!Blasts.active || (cols == Blasts.cols && rows == Blasts.rows)) return;
    Blasts.cols = static_cast<int32_t>(cols);
    Blasts.rows = static_cast<int32_t>(rows);
    Blasts.cells.assign(static_cast<size_t>(cols * rows), 0);
}

void ClearBlastedBomb(const Bomb* bomb) {
    if (!Blasts.active || bomb->x < 0 || bomb->y < 0) return;
    const int32_t cx = bomb->x / 16;
    const int32_t cy = bomb->y / 16;
    if (cx >= Blasts.cols || cy >= Blasts.rows) return;
    // Only an older bomb on the same spot, later in the chain, can answer a
    // later lookup there; then the next flame on the cell looks again.
    const Bomb* older = bomb->cellNext;
    while (older != nullptr && (older->x != bomb->x || older->y != bomb->y))
        older = older->cellNext;
    if (older != nullptr) Blasts.cells[static_cast<size_t>(cy * Blasts.cols + cx)] &= ~BombSet;
}

// The flame each reached cell showed before the pass is expired, all at the
// end of the pass: nothing in the pass reads it, and one loop over the cells
// can fetch the flames some cells ahead instead of waiting for each in turn.
// No lookup on these cells follows before the flame pass removes the expired
// flames, so they leave the index at once; filing the new flames then
// touches no old record.
void ExpireFlamesOfReachedCells() {
    if (World.flames == nullptr) return;
    FileNewFlames();
    constexpr size_t Ahead = 8;
    const std::vector<int32_t>& reached = Blasts.reached;
    for (size_t i = 0; i < reached.size(); ++i) {
        if (i + Ahead < reached.size()) {
            const int32_t index = reached[i + Ahead];
            const Flame* head = WorldIndex.flames.heads[static_cast<size_t>(
                IndexRow(16 * (index / Blasts.cols) + 8) * WorldIndex.cols +
                IndexColumn(16 * (index % Blasts.cols) + 8))];
            if (head != nullptr) __builtin_prefetch(head, 1);
        }
        const int32_t index = reached[i];
        Flame* older = FindFlameAt(16 * (index % Blasts.cols) + 8, 16 * (index / Blasts.cols) + 8);
        if (older == nullptr) continue;
        older->expired = true;
        UnfileRecord(older);
    }
}

void EndBlasts() {
    if (!Blasts.active) return;
    Blasts.active = false;
    ExpireFlamesOfReachedCells();
    for (int32_t index : Blasts.reached) {
        const BlastCell place = Blasts.cells[static_cast<size_t>(index)] & NewestFlame;
        if (place != 0)
            Blasts.newest.push_back(uint64_t(place) << 32 | static_cast<uint32_t>(index));
    }
    SortNewestFlames();
    // Oldest first, so that the newest flame ends at the head of the list.
    for (uint64_t key : Blasts.newest) {
        const int32_t index = static_cast<int32_t>(key & 0xffffffffu);
        const BlastCell cell = Blasts.cells[static_cast<size_t>(index)];
        SpawnGrantedFlameAt(16 * (index % Blasts.cols) + 8, 16 * (index / Blasts.cols) + 8,
                            static_cast<int32_t>((cell & ShapeBits) >> ShapeShift) * 4);
    }
    Blasts.newest.clear();
    Blasts.granted = 0;
    KillPlayersUnderBlastedCells();
    for (int32_t index : Blasts.reached) Blasts.cells[static_cast<size_t>(index)] = 0;
    Blasts.reached.clear();
}

void ExplodeBomb(Bomb* bomb) {
    if (Blasts.active) {
        LayCross(bomb, CrossInPass());
    } else {
        LayCross(bomb, PlaceFlame);
    }
}

bool PlaceFlame(int32_t cx, int32_t cy, int32_t shape) {
    int32_t px = 16 * cx + 8;
    int32_t py = 16 * cy + 8;
    if (px < 0 || py < 0 || px > Arena.right || py > Arena.bottom) return false;
    if (Blasts.active) return CrossInPass()(cx, cy, shape);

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
