// Explosions: the cross of flames a bomb lays, and what each flame does to its
// cell. Each rule is written once:
//   LayCross      the cross: its centre, then the left, right, upward and
//                 downward arms, each from the centre out, ended by the edge
//                 of the Arena or by the first cell where a flame is not laid
//   LayFlame      one flame: outside the Arena it is not laid; on a wall it
//                 crumbles the wall (CrumbleWall) and is not laid; else it
//                 sets off the cell's bomb (SetOffBomb), takes a flame record
//                 and supersedes the cell's earlier flame (ExpireFlame)
//   FlameReaches  which walking players a flame kills (Kill)
// Every explosion is laid within a bomb pass (explosion.h): the tick's, or
// one of its own for ExplodeBomb and PlaceFlame. The pass settles each cell
// once and makes the flame records and the kills when it ends, which is what
// laying the flames one by one leaves. A change to a rule goes here, into the
// plain model (tests/sim/reference/reference_sim.cpp), and
// tests/sim/differential_test.cpp holds the two to each other.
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

// Whether a flame on the cell centred on (px, py) reaches p's hit square.
bool FlameReaches(int32_t px, int32_t py, const Player& p) {
    struct CellSquare {
        int32_t x, y, size;
    } cell{px, py, FlameSize};
    return SquaresOverlap(cell, p.x, p.y, PlayerHitSize);
}

void Kill(Player* p) {
    p->dying = true;
    p->stepsLeft = 0;
    p->frameBase = FirstDeathFrame;
    p->walkPhase = StandingPose;
}

void CrumbleWall(Wall* wall) {
    if (wall->crumbling) return;
    wall->frameTimer = 0;
    wall->crumbling = true;
}

void SetOffBomb(Bomb* bomb) {
    if (bomb != nullptr) bomb->explodeAt = World.SimTime;
}

void ExpireFlame(Flame* flame) {
    flame->expired = true;
    // No lookup reads an expired flame again before the flame pass removes it.
    UnfileRecord(flame);
}

// A kill changes nothing that another kill reads, so the players are taken in
// any order.
void KillPlayersUnder(int32_t px, int32_t py) {
    FileNewPlayers();
    VisitRecordsNear(WorldIndex.players, int64_t(px) + FlameReachLow, int64_t(py) + FlameReachLow,
                     int64_t(px) + FlameReachHigh, int64_t(py) + FlameReachHigh,
                     [px, py](Player* p) {
                         if (!p->dying && FlameReaches(px, py, *p)) Kill(p);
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

// Arenas with more cells end the pass after each explosion, so that its
// places fit their bits: a run of passes also leaves what laying the flames
// one by one leaves.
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
            for (int64_t column = c0; column <= c1 && !hit; ++column) {
                hit = Blasted(pass.cells[static_cast<size_t>(row * pass.cols + column)]) &&
                      FlameReaches(CellCentreOf(static_cast<int32_t>(column)),
                                   CellCentreOf(static_cast<int32_t>(row)), *p);
            }
        }
        if (hit) Kill(p);
    }
}

// The first flame of the pass on a cell, or one on a cell whose bomb must be
// looked up again: the cell's lookups. Returns false when a wall ends the arm.
bool SettleCell(BombPass& pass, int32_t cx, int32_t cy, BlastCell& cell);

// Lays flames in a bomb pass, called as lay(cx, cy, shape) for each flame on
// cell (cx, cy): true when the flame is laid, false when the cell lies
// outside the Arena or holds a wall, which ends the arm. Holds what every
// flame reads in locals of the explosion, kept in registers rather than
// reloaded after every write to the table.
struct LayFlame {
    BombPass& pass;
    BlastCell* cells;
    uint32_t cols, rows;
    uint32_t granted;
    bool gated;  // the allocation gate decides on every record

    explicit LayFlame(BombPass& pass)
        : pass(pass),
          cells(pass.cells.data()),
          cols(static_cast<uint32_t>(pass.cols)),
          rows(static_cast<uint32_t>(pass.rows)),
          granted(pass.granted),
          gated(RecordAllocationGate != nullptr) {}
    ~LayFlame() { pass.granted = granted; }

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
            CrumbleWall(wall);
            cell |= WallHit;
            return false;
        }
    }
    cell |= BombSet;
    SetOffBomb(FindBombAt(px, py));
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
// end of the pass: nothing in the pass reads it. Expired flames leave the
// index at once, so filing the new flames touches no old record.
void ExpireFlamesOfReachedCells(const BombPass& pass) {
    if (World.flames == nullptr) return;
    FileNewFlames();
    for (int32_t index : pass.reached) {
        Flame* older =
            FindFlameAt(CellCentreOf(index % pass.cols), CellCentreOf(index / pass.cols));
        if (older != nullptr) ExpireFlame(older);
    }
}

}  // namespace

void BeginBombPass(BombPass& pass) {
    const int64_t cols = CellsUpTo(Arena.right);
    const int64_t rows = CellsUpTo(Arena.bottom);
    pass.explosionByExplosion = cols * rows > CellLimit;
    if (cols == pass.cols && rows == pass.rows) return;
    pass.cols = static_cast<int32_t>(cols);
    pass.rows = static_cast<int32_t>(rows);
    pass.cells.assign(static_cast<size_t>(cols * rows), 0);
}

void ClearBlastedBomb(BombPass& pass, const Bomb* bomb) {
    if (bomb->x < 0 || bomb->y < 0) return;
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

void ExplodeBombInPass(BombPass& pass, Bomb* bomb) {
    LayCross(bomb, LayFlame(pass));
    if (pass.explosionByExplosion) {
        EndBombPass(pass);
        BeginBombPass(pass);
    }
}

namespace {

// The pass of ExplodeBomb and PlaceFlame, called outside the tick's.
BombPass& CallersPass() {
    static BombPass pass;
    return pass;
}

}  // namespace

void ExplodeBomb(Bomb* bomb) {
    BombPass& pass = CallersPass();
    BeginBombPass(pass);
    ExplodeBombInPass(pass, bomb);
    EndBombPass(pass);
}

bool PlaceFlame(int32_t cx, int32_t cy, int32_t shape) {
    BombPass& pass = CallersPass();
    BeginBombPass(pass);
    bool laid = LayFlame(pass)(cx, cy, shape);
    EndBombPass(pass);
    return laid;
}
