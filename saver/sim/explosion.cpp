#include "sim/explosion.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "sim/geometry.h"
#include "sim/spatial_index.h"
#include "sim/world.h"

namespace {

// A flame on a cell kills the walking players whose hit square it meets:
// their centres lie within FlameReachLow .. FlameReachHigh of the cell's
// centre on both axes.
constexpr int32_t FlameReachLow = OverlapLow(FlameSize, PlayerHitSize);
constexpr int32_t FlameReachHigh = OverlapHigh(FlameSize, PlayerHitSize);

void Kill(Player* p) {
    p->dying = true;
    p->stepsLeft = 0;
    p->frameBase = FirstDeathFrame;
    p->walkPhase = StandingPose;
}

// A kill changes nothing that another kill reads, so the players are taken in
// any order.
void KillPlayersUnder(int32_t px, int32_t py) {
    struct CellSquare {
        int32_t x, y, size;
    } cell{px, py, FlameSize};
    FileNewPlayers();
    VisitRecordsNear(WorldIndex.players, int64_t(px) + FlameReachLow, int64_t(py) + FlameReachLow,
                     int64_t(px) + FlameReachHigh, int64_t(py) + FlameReachHigh,
                     [&cell](Player* p) {
                         if (!p->dying && SquaresOverlap(cell, p->x, p->y, PlayerHitSize)) Kill(p);
                         return true;
                     });
}

// What the bomb pass knows of one cell, in one word so that the table of a
// large arena stays in the cache. Zero for a cell no flame of the pass has
// reached; the pass clears the cells it reached when it ends. From the top
// bit down: three flags, the shape of the cell's newest flame and that
// flame's place among the granted flames of the pass (from 1; 0 none).
using BlastCell = uint32_t;
static_assert(std::is_same_v<BlastCell, decltype(BombPass::cells)::value_type>);
// A flame of the pass reached the cell; the one from before expires.
constexpr BlastCell Reached = 1u << 31;
// A wall stands on the cell and ends every arm there.
constexpr BlastCell WallHit = 1u << 30;
// The newest bomb on the cell, if any, has explodeAt = SimTime.
constexpr BlastCell BombSet = 1u << 29;
constexpr int ShapeShift = 26;
constexpr BlastCell ShapeBits = 7u << ShapeShift;
constexpr BlastCell NewestFlame = (1u << ShapeShift) - 1;
static_assert((ShapeBits >> ShapeShift) >= Centre, "every FlameShape fits the shape bits");
static_assert((ShapeBits & (Reached | WallHit | BombSet)) == 0, "the shape lies below the flags");

BlastCell WithNewestFlame(BlastCell settled, int32_t shape, uint32_t place) {
    return settled | static_cast<BlastCell>(shape) << ShapeShift | place;
}
int32_t NewestShape(BlastCell cell) {
    return static_cast<int32_t>((cell & ShapeBits) >> ShapeShift);
}
uint32_t NewestPlace(BlastCell cell) { return cell & NewestFlame; }

// Arenas with more cells lay each flame as outside a pass.
constexpr int64_t CellLimit = int64_t(1) << 20;
// A cell's flames in one pass come from its own bomb and from the bombs up to
// MaxPower cells away along its row and column, one bomb on a cell at most.
constexpr int64_t MostFlamesOnCell = 1 + 4 * MaxPower;
static_assert(MostFlamesOnCell * CellLimit <= NewestFlame, "every place of a pass fits its bits");

// The cells' newest flames as sort keys: place << 32 | cell index.
constexpr int KeyPlaceShift = 32;
uint64_t NewestFlameKey(uint32_t place, int32_t index) {
    return uint64_t(place) << KeyPlaceShift | static_cast<uint32_t>(index);
}
int32_t CellOfKey(uint64_t key) { return static_cast<int32_t>(key & 0xffffffffu); }
static_assert(CellLimit <= INT32_MAX, "a cell index fits the key's low half");

// The number of cells whose centres lie within 0 .. last.
int64_t CellsUpTo(int32_t last) {
    return last >= CellCentre ? (int64_t(last) - CellCentre) / CellSize + 1 : 0;
}

bool Blasted(BlastCell cell) { return (cell & (Reached | WallHit)) == Reached; }

// pass.newest in the order the flames were laid: a radix sort on the
// places, eleven bits at a time, as many rounds as the largest place needs
// (two for the 100,000 flames of a crowded pass).
void SortNewestFlames(BombPass& pass) {
    constexpr int DigitBits = 11;
    constexpr uint64_t DigitMask = (1u << DigitBits) - 1;
    std::vector<uint64_t>& keys = pass.newest;
    std::vector<uint64_t>& spare = pass.sorting;
    spare.resize(keys.size());
    for (int shift = 0; (uint64_t(pass.granted) >> shift) != 0; shift += DigitBits) {
        uint32_t starts[(1u << DigitBits) + 1] = {};
        const int keyShift = KeyPlaceShift + shift;
        for (uint64_t key : keys) starts[((key >> keyShift) & DigitMask) + 1] += 1;
        for (uint64_t digit = 0; digit < DigitMask + 1; ++digit) starts[digit + 1] += starts[digit];
        for (uint64_t key : keys) spare[starts[(key >> keyShift) & DigitMask]++] = key;
        keys.swap(spare);
    }
}

// The kill tests of the cells the pass's flames reached. A cell's test reads
// the players of nine buckets, each a cache miss on a crowded arena; when the
// blasts cover much of the arena, one walk of the player list that looks up
// the at most four cells each player's square reaches costs far less.
// About the players one cell's kill test costs, against a walk of the list.
constexpr size_t PlayersPerCellTest = 16;

// The first and last cell column or row whose flame reaches a player at v:
// the cell centres c with v - c in FlameReachLow .. FlameReachHigh. The shift
// is a floor division, also for a player off the arena's left or top edge.
int64_t FirstCellReaching(int64_t v) {
    return (v - FlameReachHigh - CellCentre + CellSize - 1) >> CellShift;
}
int64_t LastCellReaching(int64_t v) { return (v - FlameReachLow - CellCentre) >> CellShift; }

void KillPlayersUnderBlastedCells(const BombPass& pass) {
    if (pass.reached.size() * PlayersPerCellTest < static_cast<size_t>(World.TotalAlive)) {
        for (int32_t index : pass.reached) {
            if (Blasted(pass.cells[static_cast<size_t>(index)]))
                KillPlayersUnder(CellCentreOf(index % pass.cols), CellCentreOf(index / pass.cols));
        }
        return;
    }
    for (Player* p = World.players; p != nullptr; p = p->next) {
        if (p->dying) continue;
        const int64_t c0 = std::max<int64_t>(FirstCellReaching(p->x), 0);
        const int64_t c1 = std::min<int64_t>(LastCellReaching(p->x), pass.cols - 1);
        const int64_t r0 = std::max<int64_t>(FirstCellReaching(p->y), 0);
        const int64_t r1 = std::min<int64_t>(LastCellReaching(p->y), pass.rows - 1);
        bool hit = false;
        for (int64_t row = r0; row <= r1 && !hit; ++row) {
            for (int64_t column = c0; column <= c1 && !hit; ++column)
                hit = Blasted(pass.cells[static_cast<size_t>(row * pass.cols + column)]);
        }
        if (hit) Kill(p);
    }
}

// The first flame of the pass on a cell, or one on a cell whose bomb must be
// looked up again: the cell's lookups. Returns false when a wall ends the arm.
bool SettleCell(BombPass& pass, int32_t cx, int32_t cy, BlastCell& cell);

// Lays the flames of one explosion in a bomb pass: every effect PlaceFlame
// has, in the same order, with the lookups that cannot change the outcome
// left out. Holds what every flame reads in locals of the explosion, kept in
// registers rather than reloaded after every write to the table.
struct CrossInPass {
    BombPass& pass;
    BlastCell* cells;
    uint32_t cols, rows;
    uint32_t granted;
    bool gated;  // the allocation gate decides on every record

    explicit CrossInPass(BombPass& pass)
        : pass(pass),
          cells(pass.cells.data()),
          cols(static_cast<uint32_t>(pass.cols)),
          rows(static_cast<uint32_t>(pass.rows)),
          granted(pass.granted),
          gated(RecordAllocationGate != nullptr) {}
    ~CrossInPass() { pass.granted = granted; }

    // The cell lies inside the Arena exactly when it lies in the table. A
    // negative cx or cy turns into a large unsigned one, so one comparison
    // tests both ends.
    bool operator()(int32_t cx, int32_t cy, int32_t shape) {
        if (static_cast<uint32_t>(cx) >= cols || static_cast<uint32_t>(cy) >= rows) return false;
        BlastCell& cell = cells[static_cast<size_t>(cy) * cols + static_cast<uint32_t>(cx)];
        BlastCell settled = cell & (Reached | WallHit | BombSet);
        if (settled != (Reached | BombSet)) {
            if (settled == (Reached | WallHit) || !SettleCell(pass, cx, cy, cell)) return false;
            settled = Reached | BombSet;
        }
        // The new flame supersedes the cell's earlier flame of the pass, also
        // when the allocation gate refuses its record.
        if (!gated || RecordAllocationGate(RecordKind::Flame))
            settled = WithNewestFlame(settled, shape, ++granted);
        cell = settled;
        return true;
    }
};

bool SettleCell(BombPass& pass, int32_t cx, int32_t cy, BlastCell& cell) {
    const int32_t px = CellCentreOf(cx);
    const int32_t py = CellCentreOf(cy);
    if (cell == 0) {
        cell = Reached;
        pass.reached.push_back(cy * pass.cols + cx);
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
    int32_t cx = bomb->x / CellSize;
    int32_t cy = bomb->y / CellSize;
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

// The flame each reached cell showed before the pass is expired, all at the
// end of the pass: nothing in the pass reads it, and one loop over the cells
// can fetch the flames some cells ahead instead of waiting for each in turn.
// No lookup on these cells follows before the flame pass removes the expired
// flames, so they leave the index at once; filing the new flames then
// touches no old record.
void ExpireFlamesOfReachedCells(const BombPass& pass) {
    if (World.flames == nullptr) return;
    FileNewFlames();
    constexpr size_t Ahead = 8;
    const std::vector<int32_t>& reached = pass.reached;
    for (size_t i = 0; i < reached.size(); ++i) {
        if (i + Ahead < reached.size()) {
            const int32_t index = reached[i + Ahead];
            const Flame* head = WorldIndex.flames.heads[static_cast<size_t>(
                IndexRow(CellCentreOf(index / pass.cols)) * WorldIndex.cols +
                IndexColumn(CellCentreOf(index % pass.cols)))];
            if (head != nullptr) __builtin_prefetch(head, 1);
        }
        const int32_t index = reached[i];
        Flame* older =
            FindFlameAt(CellCentreOf(index % pass.cols), CellCentreOf(index / pass.cols));
        if (older == nullptr) continue;
        older->expired = true;
        UnfileRecord(older);
    }
}

}  // namespace

void BeginBombPass(BombPass& pass) {
    const int64_t cols = CellsUpTo(Arena.right);
    const int64_t rows = CellsUpTo(Arena.bottom);
    pass.tabled = cols * rows <= CellLimit;
    if (!pass.tabled || (cols == pass.cols && rows == pass.rows)) return;
    pass.cols = static_cast<int32_t>(cols);
    pass.rows = static_cast<int32_t>(rows);
    pass.cells.assign(static_cast<size_t>(cols * rows), 0);
}

void ClearBlastedBomb(BombPass& pass, const Bomb* bomb) {
    if (!pass.tabled || bomb->x < 0 || bomb->y < 0) return;
    const int32_t cx = bomb->x / CellSize;
    const int32_t cy = bomb->y / CellSize;
    if (cx >= pass.cols || cy >= pass.rows) return;
    // Only an older bomb on the same spot, later in the chain, can answer a
    // later lookup there; then the next flame on the cell looks again.
    const Bomb* older = bomb->cellNext;
    while (older != nullptr && (older->x != bomb->x || older->y != bomb->y))
        older = older->cellNext;
    if (older != nullptr) pass.cells[static_cast<size_t>(cy * pass.cols + cx)] &= ~BombSet;
}

void EndBombPass(BombPass& pass) {
    if (!pass.tabled) return;
    ExpireFlamesOfReachedCells(pass);
    for (int32_t index : pass.reached) {
        const uint32_t place = NewestPlace(pass.cells[static_cast<size_t>(index)]);
        if (place != 0) pass.newest.push_back(NewestFlameKey(place, index));
    }
    SortNewestFlames(pass);
    // Oldest first, so that the newest flame ends at the head of the list.
    for (uint64_t key : pass.newest) {
        const int32_t index = CellOfKey(key);
        const BlastCell cell = pass.cells[static_cast<size_t>(index)];
        SpawnGrantedFlameAt(CellCentreOf(index % pass.cols), CellCentreOf(index / pass.cols),
                            NewestShape(cell) * FlameSteps);
    }
    pass.newest.clear();
    pass.granted = 0;
    KillPlayersUnderBlastedCells(pass);
    for (int32_t index : pass.reached) pass.cells[static_cast<size_t>(index)] = 0;
    pass.reached.clear();
}

void ExplodeBomb(Bomb* bomb) { LayCross(bomb, PlaceFlame); }

void ExplodeBombInPass(BombPass& pass, Bomb* bomb) {
    if (pass.tabled) {
        LayCross(bomb, CrossInPass(pass));
    } else {
        ExplodeBomb(bomb);
    }
}

bool PlaceFlame(int32_t cx, int32_t cy, int32_t shape) {
    int32_t px = CellCentreOf(cx);
    int32_t py = CellCentreOf(cy);
    if (px < 0 || py < 0 || px > Arena.right || py > Arena.bottom) return false;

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
        flame->shapeBase = shape * FlameSteps;
    }

    KillPlayersUnder(px, py);

    Bomb* bomb = FindBombAt(px, py);
    if (bomb != nullptr) bomb->explodeAt = World.SimTime;
    return true;
}
