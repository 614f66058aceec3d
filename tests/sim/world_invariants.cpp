#include "world_invariants.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <type_traits>
#include <vector>

#include "sim/geometry.h"
#include "sim/record_pool.h"
#include "sim/rules.h"
#include "sim/settings.h"
#include "sim/spatial_index.h"
#include "sim/tick.h"
#include "sim/world.h"

namespace {

// Record address to its place in its list, so that the bucket chains can be
// checked against the lists: open addressing, one slot per cache access, kept
// from call to call so that a soak sizes it once.
struct PlaceSlot {
    const void* record;  // none: a free slot
    int32_t place;
    bool chained;  // met in a bucket chain
};

struct PlaceTable {
    std::vector<PlaceSlot> slots;
    size_t mask = 0;
};

PlaceTable Places;

void ClearPlaces(size_t records) {
    size_t slots = 16;
    while (slots < 4 * records) slots *= 2;
    Places.slots.assign(slots, PlaceSlot{nullptr, 0, false});
    Places.mask = slots - 1;
}

PlaceSlot& SlotOf(const void* record) {
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record)) * 0x9E3779B97F4A7C15u;
    size_t slot = static_cast<size_t>(h >> 32) & Places.mask;
    while (Places.slots[slot].record != nullptr && Places.slots[slot].record != record)
        slot = (slot + 1) & Places.mask;
    return Places.slots[slot];
}

// False when the record is in the table already.
bool AddPlace(const void* record, int32_t place) {
    PlaceSlot& slot = SlotOf(record);
    if (slot.record != nullptr) return false;
    slot = PlaceSlot{record, place, false};
    return true;
}

std::string Fault(std::ostream& text) { return static_cast<std::ostringstream&>(text).str(); }

// Where a player's centre may lie: a player's size inside every edge, or the
// middle of an axis too short to walk on (the spawn's fallback).
struct Reach {
    int32_t loX, hiX, loY, hiY;
};

void AxisReach(int32_t low, int32_t high, int32_t& lo, int32_t& hi) {
    int64_t extent = int64_t(high) - low;
    if (extent > 2 * PlayerSize) {
        lo = low + PlayerSize;
        hi = high - PlayerSize;
    } else {
        lo = hi = static_cast<int32_t>(low + extent / 2);
    }
}

Reach PlayerReach() {
    Reach r;
    AxisReach(Arena.left, Arena.right, r.loX, r.hiX);
    AxisReach(Arena.top, Arena.bottom, r.loY, r.hiY);
    return r;
}

bool Within(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }
// What SnapToCell gives: 8 more than a multiple of 16 (which, as it
// truncates, it does not give back for a negative one).
bool OnCellCentre(int32_t x, int32_t y) {
    return (x - CellCentre) % CellSize == 0 && (y - CellCentre) % CellSize == 0;
}

// Ahead of SimTime by at most `most` ticks.
bool DueWithin(int32_t at, int32_t most) { return int64_t(at) - World.SimTime <= most; }

// Each check below names what is wrong with one record, or gives none.
const char* RecordFault(const Player& p, const Reach& reach) {
    if (p.size != PlayerSize) return "size";
    if (!Within(p.skin, 0, SkinTotal - 1) || (Settings.SkinSelect >> p.skin & 1u) == 0)
        return "skin not enabled";
    if (!Within(p.x, reach.loX, reach.hiX) || !Within(p.y, reach.loY, reach.hiY))
        return "outside the players' reach";
    if (!Within(p.dx, -PlayerStep, PlayerStep) || !Within(p.dy, -PlayerStep, PlayerStep))
        return "direction";
    if (!Within(p.walkPhase, StandingPose, SecondStepPose) ||
        !Within(p.walkTimer, 0, WalkPoseTicks - 1))
        return "walk phase or timer";
    if (!Within(p.power, 1, MaxPower)) return "power";
    if (!DueWithin(p.fertileAt, FertileDelay)) return "fertileAt too far ahead";
    if (p.dying) {
        if (!Within(p.frameBase, FirstDeathFrame, LastDeathFrame) ||
            !Within(p.stepsLeft, 0, DeathFrameTicks - 1) || p.walkPhase != StandingPose)
            return "death frame, its ticks or pose";
        return nullptr;
    }
    bool facing = p.frameBase == FacingDown || p.frameBase == FacingRight ||
                  p.frameBase == FacingLeft || p.frameBase == FacingUp;
    if (!facing) return "walking with no facing";
    if (!Within(p.stepsLeft, 0, WalkStretchDraw - 1)) return "steps left";
    if (p.dx == 0 && p.dy == 0 && p.walkPhase != StandingPose) return "standing in a step pose";
    if (p.walkPhase == StandingPose && p.walkTimer != 0) return "standing pose with a timer";
    return nullptr;
}

const char* RecordFault(const Bomb& b, const Reach& reach) {
    if (b.size != BombSize) return "size";
    // Dropped on the cell of the midpoint of two players.
    if (!OnCellCentre(b.x, b.y) || !Within(b.x, SnapToCell(reach.loX), SnapToCell(reach.hiX)) ||
        !Within(b.y, SnapToCell(reach.loY), SnapToCell(reach.hiY)))
        return "not on a cell the players reach";
    if (!Within(b.frame, 0, BombFrames - 1) || !Within(b.frameTimer, 0, BombFrameTicks - 1))
        return "frame or timer";
    if (!Within(b.range, 1, MaxPower)) return "range";
    // A due bomb explodes in the pass; one set off behind the pass is due now.
    if (b.explodeAt < World.SimTime) return "overdue";
    if (!DueWithin(b.explodeAt, BombFuse)) return "explodeAt too far ahead";
    return nullptr;
}

const char* RecordFault(const Flame& f, const Reach&) {
    if (f.size != FlameSize) return "size";
    if (!OnCellCentre(f.x, f.y) || !Within(f.x, 0, Arena.right) || !Within(f.y, 0, Arena.bottom))
        return "not on a cell of the arena";
    if (f.shapeBase % FlameSteps != 0 || !Within(f.shapeBase / FlameSteps, EndUp, Centre))
        return "shape";
    if (!Within(f.step, 0, FlameSteps - 1) || !Within(f.stepTimer, 0, FlameStepTicks - 1))
        return "step or timer";
    // The flame pass removes the flames the bomb pass superseded.
    if (f.expired) return "expired flame left after the flame pass";
    return nullptr;
}

const char* RecordFault(const Wall& w, const Reach& reach) {
    if (w.size != WallSize) return "size";
    // A cluster starts on a dead player's cell and walks within 0 .. right
    // and 0 .. bottom, compared unsnapped.
    int32_t loX = SnapToCell(reach.loX < 0 ? reach.loX : 0);
    int32_t loY = SnapToCell(reach.loY < 0 ? reach.loY : 0);
    int32_t hiX = SnapToCell(reach.hiX > Arena.right ? reach.hiX : Arena.right);
    int32_t hiY = SnapToCell(reach.hiY > Arena.bottom ? reach.hiY : Arena.bottom);
    if (!OnCellCentre(w.x, w.y) || !Within(w.x, loX, hiX) || !Within(w.y, loY, hiY))
        return "not on a cell a cluster reaches";
    if (!Within(w.frame, WallIntactFrame, WallLastFrame) ||
        !Within(w.frameTimer, 0, WallFrameTicks - 1))
        return "frame or timer";
    if (!DueWithin(w.crumbleAt, WallCrumbleDelay)) return "crumbleAt too far ahead";
    if (!w.crumbling && (w.frame != WallIntactFrame || w.frameTimer != 0))
        return "standing with a crumbling frame";
    if (!w.crumbling && w.crumbleAt <= World.SimTime) return "standing past its crumbleAt";
    return nullptr;
}

// The fields of a faulty record, for the report.
void Describe(std::ostream& out, const Player& p) {
    out << " skin " << p.skin << " frameBase " << p.frameBase << " walkPhase " << p.walkPhase
        << " walkTimer " << p.walkTimer << " d " << p.dx << "," << p.dy << " stepsLeft "
        << p.stepsLeft << " power " << p.power << " fertileAt " << p.fertileAt << " dying "
        << p.dying;
}
void Describe(std::ostream& out, const Bomb& b) {
    out << " frame " << b.frame << " frameTimer " << b.frameTimer << " range " << b.range
        << " explodeAt " << b.explodeAt;
}
void Describe(std::ostream& out, const Flame& f) {
    out << " shapeBase " << f.shapeBase << " step " << f.step << " stepTimer " << f.stepTimer
        << " expired " << f.expired;
}
void Describe(std::ostream& out, const Wall& w) {
    out << " frame " << w.frame << " frameTimer " << w.frameTimer << " crumbleAt " << w.crumbleAt
        << " crumbling " << w.crumbling;
}

int32_t BucketOf(int32_t x, int32_t y) { return IndexRow(y) * WorldIndex.cols + IndexColumn(x); }

// One bucket's chain against the list entered in Places: false with the
// fault written to `out`. `filed` is the number of filed records of the
// list, `chained` those met in the chains so far.
template <typename Record>
[[gnu::noinline]] bool ChainHolds(Record* const* heads, size_t bucket, uint64_t filed,
                                  uint64_t& chained, std::ostream& out) {
    Record* const* link = &heads[bucket];
    int32_t previousPlace = -1;
    for (Record* r = *link; r != nullptr; link = &r->cellNext, r = r->cellNext) {
        if (chained == filed) {
            out << "bucket chains longer than the filed records";
            return false;
        }
        PlaceSlot& slot = SlotOf(r);
        if (slot.record == nullptr) {
            out << "bucket " << bucket << " holds a record not in the list";
            return false;
        }
        if (slot.chained) {
            out << "a record filed twice";
            return false;
        }
        slot.chained = true;
        chained += 1;
        if (r->cellLink != link) {
            out << "a chain's back link is wrong";
            return false;
        }
        if (static_cast<size_t>(BucketOf(r->x, r->y)) != bucket) {
            out << "record at " << r->x << "," << r->y << " filed in bucket " << bucket
                << ", lies in " << BucketOf(r->x, r->y);
            return false;
        }
        if constexpr (std::is_same_v<Record, Player>) {
            if (static_cast<size_t>(r->cell) != bucket) {
                out << "player's own bucket " << r->cell << " is not " << bucket;
                return false;
            }
        } else {
            if (slot.place <= previousPlace) {
                out << "chain not newest first";
                return false;
            }
            previousPlace = slot.place;
            for (const Record* q = heads[bucket]; q != r; q = q->cellNext) {
                if (q->x == r->x && q->y == r->y) {
                    out << "two records on the cell " << r->x << "," << r->y;
                    return false;
                }
            }
        }
    }
    return true;
}

// The list against the pool and the index: no record twice, none leaked,
// the unfiled ones a prefix that the next lookup files, every filed one in
// the chain of the bucket where it lies, the chains holding nothing else. The
// chains of bombs, flames and walls run newest first like the list (a lookup
// takes the first one on its cell) and hold one record per cell at most.
template <typename Record>
std::string ListFault(const char* kind, Record* head, const RecordBuckets<Record>& buckets,
                      const Reach& reach) {
    const RecordPoolCounts counts = PoolCountsOf<Record>();
    const uint64_t inUse = counts.taken - counts.freed;
    std::ostringstream out;
    out << kind << " list: ";
    if (counts.freed > counts.taken)
        return Fault(out << counts.freed << " freed of " << counts.taken << " handed out");

    ClearPlaces(static_cast<size_t>(inUse));
    uint64_t records = 0;
    uint64_t unfiled = 0;
    for (const Record* r = head; r != nullptr; r = r->next) {
        if (records == inUse)
            return Fault(out << "longer than the " << inUse << " records in use (a cycle?)");
        if (!AddPlace(r, static_cast<int32_t>(records))) return Fault(out << "a record twice");
        if (const char* fault = RecordFault(*r, reach)) {
            out << fault << ": record at " << r->x << "," << r->y;
            Describe(out, *r);
            return Fault(out << " (SimTime " << World.SimTime << ")");
        }
        if (r->cellLink == nullptr) {
            if (unfiled != records) return Fault(out << "an unfiled record after a filed one");
            unfiled += 1;
        }
        records += 1;
    }
    if (records != inUse)
        return Fault(out << records << " records, the pool has " << inUse << " in use (taken "
                         << counts.taken << ", freed " << counts.freed << ")");
    if (unfiled != 0 && buckets.unfiled == 0)
        return Fault(out << unfiled << " unfiled records that no lookup would file");

    const size_t bucketCount = static_cast<size_t>(WorldIndex.cols) * WorldIndex.rows;
    if (buckets.heads.size() != bucketCount)
        return Fault(out << buckets.heads.size() << " buckets for a grid of " << bucketCount);
    // Most buckets of a large arena are empty: the scan for the others is
    // kept tight, the chains checked out of line.
    uint64_t chained = 0;
    Record* const* heads = buckets.heads.data();
    for (size_t bucket = 0; bucket < bucketCount; ++bucket) {
        if (heads[bucket] != nullptr && !ChainHolds(heads, bucket, records - unfiled, chained, out))
            return Fault(out);
    }
    if (chained != records - unfiled)
        return Fault(out << chained << " records in the buckets, " << records - unfiled
                         << " filed");
    return std::string();
}

std::string CountFault() {
    std::ostringstream out;
    int32_t alive[SkinTotal] = {};
    int32_t total = 0;
    uint64_t previousOrder = UINT64_MAX;
    for (const Player* p = World.players; p != nullptr; p = p->next) {
        // The list walks are bounded by ListFault, which runs first.
        if (Within(p->skin, 0, SkinTotal - 1)) alive[p->skin] += 1;
        total += 1;
        // The encounters tell older players from newer ones by this order.
        if (p->order >= previousOrder || p->order > WorldIndex.nextOrder)
            return Fault(out << "player creation order " << p->order << " after " << previousOrder);
        previousOrder = p->order;
    }
    if (World.TotalAlive != total)
        return Fault(out << "TotalAlive " << World.TotalAlive << ", players " << total);
    int64_t deaths = 0;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if (World.AliveBySkin[skin] != alive[skin])
            return Fault(out << "AliveBySkin[" << skin << "] " << World.AliveBySkin[skin]
                             << ", players " << alive[skin]);
        if (World.DeathsBySkin[skin] < 0)
            return Fault(out << "DeathsBySkin[" << skin << "] " << World.DeathsBySkin[skin]);
        deaths += World.DeathsBySkin[skin];
    }
    if (World.TotalDeaths != deaths)
        return Fault(out << "TotalDeaths " << World.TotalDeaths << ", sum by skin " << deaths);
    return std::string();
}

}  // namespace

std::string WorldInvariantFault() {
    std::ostringstream out;
    if (World.SimTime > SimTimeRebaseAt)
        return Fault(out << "SimTime " << World.SimTime << " past the rebase");
    const ArenaRect& laid = WorldIndex.arena;
    if (!WorldIndex.laidOut || laid.left != Arena.left || laid.top != Arena.top ||
        laid.right != Arena.right || laid.bottom != Arena.bottom)
        return Fault(out << "the index is not laid out for the arena");
    const Reach reach = PlayerReach();
    std::string fault = ListFault("player", World.players, WorldIndex.players, reach);
    if (fault.empty()) fault = CountFault();
    if (fault.empty()) fault = ListFault("bomb", World.bombs, WorldIndex.bombs, reach);
    if (fault.empty()) fault = ListFault("flame", World.flames, WorldIndex.flames, reach);
    if (fault.empty()) fault = ListFault("wall", World.walls, WorldIndex.walls, reach);
    return fault;
}
