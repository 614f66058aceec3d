// Encounters: a walking player meets the later players of the list. Each
// rule is written once:
//   PlayersMeet     which pairs meet: p's square and the later one's body
//   Meet            a meeting of one skin is a breeding, of two a bomb drop
//   MayBreed        whether p may breed now (HasRoomToBreed: room in the
//                   arena and in the skin)
//   TryBreeding     the two draws of a breeding, its chance (BreedingChance)
//                   and the child at the midpoint
//   TryBombDrop     the draw of a bomb drop and the bomb between the two
// Two callers gather the partners and meet them through these in list
// order: ResolveEncounters looks them up in the index, the player pass finds
// the candidate pairs of the whole pass in one sweep before it
// (BeginPlayerPass) and confirms each with PlayersMeet. A change to a rule
// goes here, into the plain model (tests/sim/reference/reference_sim.cpp),
// and tests/sim/differential_test.cpp holds the two to each other.
#include "sim/encounter.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/settings.h"
#include "sim/spatial_index.h"
#include "sim/world.h"

int32_t BreedingChance(int32_t playerSpawn, int32_t totalAlive, int32_t skinCount,
                       int32_t skinAlive) {
    // 10 * PlayerSpawn * TotalAlive^2 / (SkinCount * a)^2 in 64 bits: exact for
    // every population the settings allow. Only the comparison with a draw
    // below 10000 matters, so the result is kept within 1 .. 10000.
    constexpr int64_t certain = BreedingChanceScale;
    constexpr int64_t factor = BreedingChanceScale / PlayerSpawnScale;
    int64_t numerator = 0;
    int64_t denominator = 0;
    int64_t share = static_cast<int64_t>(skinCount) * skinAlive;
    bool overflow = __builtin_mul_overflow(
        factor * playerSpawn, static_cast<int64_t>(totalAlive) * totalAlive, &numerator);
    overflow = __builtin_mul_overflow(share, share, &denominator) || overflow;
    int64_t chance;
    if (overflow) {
        // Beyond any population the settings allow: the ratio in floating
        // point is close enough and cannot trap.
        long double ratio = static_cast<long double>(factor) * playerSpawn * totalAlive *
                            totalAlive / (static_cast<long double>(share) * share);
        if (!(ratio > 0)) {
            chance = 0;
        } else {
            chance = ratio >= certain ? certain : static_cast<int64_t>(ratio);
        }
    } else if (denominator == 0) {
        chance = numerator > 0 ? certain : 0;
    } else {
        chance = numerator / denominator;
    }
    if (chance <= 0) return 1;
    return static_cast<int32_t>(chance >= certain ? certain : chance);
}

namespace {

// Whether the arena and a skin of skinAlive players have room for a birth.
bool HasRoomToBreed(int32_t totalAlive, int32_t skinAlive) {
    return Settings.PlayerSpawn != 0 && totalAlive < Settings.MaxPlayers &&
           skinAlive < Settings.SkinPlayers;
}

// Whether p may breed at a meeting with a player of its skin. While it
// cannot, those meetings draw nothing, and neither they nor bomb drops change
// what this reads: it holds for the rest of p's turn. SkinPlayers is 0 or less
// on desktops of fewer than about 27,000 pixels (its default, twice
// BasePlayers less 10): then no skin ever breeds.
bool MayBreed(const Player* p) {
    return HasRoomToBreed(World.TotalAlive, World.AliveBySkin[p->skin]) &&
           p->fertileAt <= World.SimTime;
}

// p meets a later player q at (qx, qy) when p's square meets q's body.
bool PlayersMeet(const Player& p, int32_t qx, int32_t qy) {
    return SquaresOverlap(p, qx, qy, PlayerBodySize);
}

void TryBreeding(Player* p, Player* q) {
    if (!MayBreed(p)) return;
    if (q->fertileAt > World.SimTime) return;
    int32_t skinAlive = World.AliveBySkin[p->skin];

    int32_t chance =
        BreedingChance(Settings.PlayerSpawn, World.TotalAlive, Settings.SkinCount, skinAlive);
    int32_t r1 = GameRandom.Next();
    int32_t r2 = GameRandom.Next();
    static_assert(int64_t(GameRandomMax) * GameRandomMax <= INT32_MAX,
                  "the product of two draws fits a 32-bit signed integer");
    if ((r1 * r2) % BreedingChanceScale >= chance) return;

    Position m = Midpoint(*p, *q);
    if (IsFreeOfWalls(m.x, m.y)) {
        Player* child = SpawnPlayer(p->skin);
        if (child != nullptr) {
            child->x = m.x;
            child->y = m.y;
        }
    }
    p->fertileAt = World.SimTime + BreedingCooldown;
}

void TryBombDrop(Player* p, const Player* q) {
    if (GameRandom.Next() % BombSpawnScale >= Settings.BombSpawn) return;
    Position m = Midpoint(*p, *q);
    if (FindBombAt(m.x, m.y) != nullptr) return;
    Bomb* bomb = SpawnBomb();
    if (bomb == nullptr) return;
    bomb->x = SnapToCell(m.x);
    bomb->y = SnapToCell(m.y);
    bomb->range = p->power;
}

// p, who is walking, meets q, a later player who is walking too.
void Meet(Player* p, Player* q) {
    if (q->skin == p->skin) {
        TryBreeding(p, q);
    } else {
        TryBombDrop(p, q);
    }
}

// The candidates of the player pass: a player p may meet a later q when q's
// centre lies within MeetingReach of p's on both axes at the start of the
// pass. At its turn p has taken at most one step of PlayerStep per axis, and
// the sweep does not know which of the two comes first: the larger side of
// the range where p's square meets q's body, plus that step.
constexpr int32_t MeetLow = OverlapLow(PlayerSize, PlayerBodySize);
constexpr int32_t MeetHigh = OverlapHigh(PlayerSize, PlayerBodySize);
constexpr int32_t MeetingReach = (-MeetLow > MeetHigh ? -MeetLow : MeetHigh) + PlayerStep;
// The sweep looks at most two bucket rows below a player's.
static_assert(MeetingReach <= 2 * (1 << BucketMinShift), "a meeting reaches two rows of buckets");

// 1 when lo <= v <= lo + span, in one unsigned comparison: a v below lo
// wraps around to a value far above any span. Positions lie within the arena,
// so v - lo cannot wrap the other way. A number, so that two of them combine
// without a branch.
inline uint32_t WithinSpan(int32_t v, uint32_t lo, uint32_t span) {
    return static_cast<uint32_t>(v) - lo <= span ? 1u : 0u;
}

// A player's rank is its place in the list at the start of the pass. Ranks
// take 16 bits in the packed words below; a longer list meets through the
// general path (PassRankLimit), far beyond any population the settings allow.
constexpr int RankBits = 16;
constexpr uint32_t RankMask = (1u << RankBits) - 1;
constexpr size_t PassRankLimit = size_t(1) << RankBits;
static_assert(PlayerLimit <= PassRankLimit, "every population the settings allow has ranks");
static_assert(SkinTotal <= (1 << (32 - RankBits)), "a skin fits above the rank");

// A skin and a rank in one word: skin << RankBits | rank.
inline uint32_t PackSkinAndRank(int32_t skin, int32_t rank) {
    return static_cast<uint32_t>(skin) << RankBits | static_cast<uint32_t>(rank);
}
inline uint32_t SkinOf(uint32_t skinAndRank) { return skinAndRank >> RankBits; }
inline uint32_t RankOf(uint32_t skinAndRank) { return skinAndRank & RankMask; }
// Of two packed words: the XOR keeps a bit above the rank exactly when the
// skins differ.
inline bool SkinsDiffer(uint32_t skinAndRank, uint32_t otherSkinAndRank) {
    return (skinAndRank ^ otherSkinAndRank) > RankMask;
}

// A pair of players as two ranks in one word: first << RankBits | second.
inline uint32_t PackPair(uint32_t firstRank, uint32_t secondRank) {
    return firstRank << RankBits | secondRank;
}
inline uint32_t PairFirst(uint32_t pair) { return pair >> RankBits; }
inline uint32_t PairSecond(uint32_t pair) { return pair & RankMask; }

// The later players that p meets, found in the index.
void FindPartnersNear(Player* p, std::vector<Player*>& partners) {
    const int64_t low = OverlapLow(p->size, PlayerBodySize);
    const int64_t high = OverlapHigh(p->size, PlayerBodySize);
    const uint64_t order = p->order;
    VisitRecordsNear(WorldIndex.players, p->x + low, p->y + low, p->x + high, p->y + high,
                     [p, order, &partners](Player* q) {
                         if (q->order < order && !q->dying && PlayersMeet(*p, q->x, q->y))
                             partners.push_back(q);
                         return true;
                     });
}

// Puts later players into list order: a handful at most. An empty run may
// have no storage at all, and first + 1 must not be formed from null.
void SortByRank(PicturePlayer* first, PicturePlayer* last) {
    if (last - first < 2) return;
    for (PicturePlayer* i = first + 1; i < last; ++i) {
        const PicturePlayer q = *i;
        PicturePlayer* k = i;
        for (; k > first && RankOf(k[-1].skinAndRank) > RankOf(q.skinAndRank); --k) *k = k[-1];
        *k = q;
    }
}

// A run holds the later players of a player's pairs in the order the sweep
// found them; they have not moved since, so the picture's places are theirs.
void MeetPartnersInPass(PlayerPass& pass, Player* p) {
    const size_t rank = static_cast<size_t>(p->passRank);
    PicturePlayer* run = pass.runs.data() + pass.runStart[rank];
    PicturePlayer* end = pass.runs.data() + pass.runStart[rank + 1];
    SortByRank(run, end);
    for (const PicturePlayer* q = run; q < end; ++q) {
        if (PlayersMeet(*p, q->x, q->y)) Meet(p, pass.records[RankOf(q->skinAndRank)]);
    }
}

// Counting sort: starts has two slots more than there are keys, and each
// key is counted at key + 2. CountsToStarts makes starts[key + 1] where the
// key's first goes; putting each through starts[key + 1]++ then leaves the
// key's range at starts[key] .. starts[key + 1].
void CountsToStarts(std::vector<int32_t>& starts) {
    for (size_t key = 1; key < starts.size(); ++key) starts[key] += starts[key - 1];
}

// The pairs of one player with the j-th player of a sequence of up to three
// ranges of the picture, ending at end0, end1 and joined, where the j-th lies
// at j + shift0, j + shift1 or j + shift2. Written without branches: which
// neighbour is within reach, or comes first in the list, is a coin toss to a
// branch predictor. A pair is written as PackPair(the player's rank, the
// other's rank), in either order, and put in order by the sort.
template <bool SameSkinMeets>
uint32_t* PairsOf(const PicturePlayer pa, const PicturePlayer* players, int32_t end0, int32_t end1,
                  int32_t joined, int32_t shift0, int32_t shift1, int32_t shift2, uint32_t* out) {
    // Copies, as the pairs written could alias what is read through
    // references.
    const uint32_t left = static_cast<uint32_t>(pa.x - MeetingReach);
    const uint32_t top = static_cast<uint32_t>(pa.y - MeetingReach);
    const uint32_t own = PackPair(RankOf(pa.skinAndRank), 0);
    const uint32_t ownSkin = pa.skinAndRank;
    for (int32_t j = 0; j < joined; ++j) {
        // shift0 for j < end0, else shift1 for j < end1, else shift2, by
        // masks: compilers turn choices back into branches. -(j < end) is
        // all ones below end, and then adds the step to the nearer shift.
        const int32_t shift = shift2 + ((shift1 - shift2) & -static_cast<int32_t>(j < end1)) +
                              ((shift0 - shift1) & -static_cast<int32_t>(j < end0));
        const PicturePlayer& pb = players[j + shift];
        uint32_t close =
            WithinSpan(pb.x, left, 2 * MeetingReach) & WithinSpan(pb.y, top, 2 * MeetingReach);
        if constexpr (!SameSkinMeets) close &= SkinsDiffer(pb.skinAndRank, ownSkin);
        *out = own | RankOf(pb.skinAndRank);
        out += close;
    }
    return out;
}

void FindPassPairs(PlayerPass& pass) {
    const PicturePlayer* players = pass.picture.data();
    const int32_t* from = pass.bucketStart.data();
    const int32_t cols = WorldIndex.cols;
    const int32_t rows = WorldIndex.rows;
    std::vector<uint32_t>& found = pass.found;
    size_t foundCount = 0;
    // Each pair once: a player with the later players of its row within
    // reach, and with the players of the rows below within reach: at most two
    // rows below, as buckets are 16 pixels or more. The three ranges are read
    // as one sequence, so that the loop ends once per player, not per row.
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t below1 = row + 1 < rows ? row + 1 : row;
        const int32_t below2 = row + 2 < rows ? row + 2 : below1;
        for (int32_t a = from[row * cols]; a < from[(row + 1) * cols]; ++a) {
            const PicturePlayer& pa = players[a];
            const int32_t c0 = IndexColumn(int64_t(pa.x) - MeetingReach);
            const int32_t c1 = IndexColumn(int64_t(pa.x) + MeetingReach);
            const int32_t r1 = IndexRow(int64_t(pa.y) + MeetingReach);
            const int32_t end0 = from[row * cols + c1 + 1] - (a + 1);
            const int32_t begin1 = from[below1 * cols + c0];
            const int32_t end1 = end0 + (r1 > row ? from[below1 * cols + c1 + 1] - begin1 : 0);
            const int32_t begin2 = from[below2 * cols + c0];
            const int32_t joined =
                end1 + (r1 > row + 1 ? from[below2 * cols + c1 + 1] - begin2 : 0);
            if (found.size() < foundCount + static_cast<size_t>(joined))
                found.resize(2 * (foundCount + static_cast<size_t>(joined)));
            uint32_t* out = found.data() + foundCount;
            out = pass.mayBreed[SkinOf(pa.skinAndRank)]
                      ? PairsOf<true>(pa, players, end0, end1, joined, a + 1, begin1 - end0,
                                      begin2 - end1, out)
                      : PairsOf<false>(pa, players, end0, end1, joined, a + 1, begin1 - end0,
                                       begin2 - end1, out);
            foundCount = static_cast<size_t>(out - found.data());
        }
    }
    found.resize(foundCount);
}

// The pairs into runs by the earlier rank: a counting sort. Each run gets
// the later player's place, read front to back by the pass.
void SortPassPairs(PlayerPass& pass, size_t ranks) {
    std::vector<uint32_t>& found = pass.found;
    std::vector<int32_t>& runStart = pass.runStart;
    runStart.assign(ranks + 2, 0);
    for (uint32_t& pair : found) {
        const uint32_t earlier = std::min(PairFirst(pair), PairSecond(pair));
        // a ^ b ^ min(a, b) is max(a, b): the smaller one cancels itself.
        pair = PackPair(earlier, PairFirst(pair) ^ PairSecond(pair) ^ earlier);
        runStart[PairFirst(pair) + 2] += 1;
    }
    CountsToStarts(runStart);
    pass.runs.resize(found.size());
    for (uint32_t pair : found) {
        const uint32_t later = PairSecond(pair);
        pass.runs[static_cast<size_t>(runStart[PairFirst(pair) + 1]++)] = pass.atRank[later];
    }
}

}  // namespace

void BeginPlayerPass(PlayerPass& pass) {
    pass.paired = false;
    FileNewPlayers();
    // One walk of the list; the picture, walking players by bucket, is then
    // packed from what it read.
    std::vector<int32_t>& bucketStart = pass.bucketStart;
    bucketStart.assign(static_cast<size_t>(WorldIndex.cols) * WorldIndex.rows + 2, 0);
    pass.atRank.clear();
    pass.records.clear();
    pass.cellAtRank.clear();
    int32_t removed = 0;
    int32_t removedBySkin[SkinTotal] = {};
    int32_t rank = 0;
    for (Player* p = World.players; p != nullptr; p = p->next, ++rank) {
        p->passRank = rank;
        if (p->dying && DeathEndsAtNextTurn(p)) {
            removed += 1;
            removedBySkin[p->skin] += 1;
        }
        pass.atRank.push_back(PicturePlayer{p->x, p->y, PackSkinAndRank(p->skin, rank)});
        pass.records.push_back(p);
        pass.cellAtRank.push_back(p->dying ? -1 : p->cell);
        if (!p->dying) bucketStart[static_cast<size_t>(p->cell) + 2] += 1;
    }
    const size_t ranks = static_cast<size_t>(rank);
    if (ranks > PassRankLimit) return;
    // Players of one skin meet to breed, and only while the arena and their
    // skin have room: the pass's removals make room, births take it, nothing
    // else changes the counts. Where there is no room even after every
    // removal of the pass, those meetings do nothing and need no pairs.
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        pass.mayBreed[skin] = HasRoomToBreed(World.TotalAlive - removed,
                                             World.AliveBySkin[skin] - removedBySkin[skin]);
    }
    CountsToStarts(bucketStart);
    pass.picture.resize(static_cast<size_t>(bucketStart.back()));
    for (size_t at = 0; at < ranks; ++at) {
        const int32_t cell = pass.cellAtRank[at];
        if (cell < 0) continue;
        pass.picture[static_cast<size_t>(bucketStart[static_cast<size_t>(cell) + 1]++)] =
            pass.atRank[at];
    }

    FindPassPairs(pass);
    SortPassPairs(pass, ranks);
    pass.newestOrder = WorldIndex.nextOrder;
    pass.paired = true;
}

void ResolveEncountersInPass(PlayerPass& pass, Player* p) {
    // A player born during the pass, or one of another size, is not in it.
    if (pass.paired && p->order <= pass.newestOrder && p->size == PlayerSize) {
        MeetPartnersInPass(pass, p);
    } else {
        ResolveEncounters(p);
    }
}

// The players after p in the list are the older ones. Meeting them changes
// no position and no dying flag, so the partners are gathered first and then
// met in list order, as a walk of the list would.
void ResolveEncounters(Player* p) {
    FileNewPlayers();
    std::vector<Player*> partners;
    FindPartnersNear(p, partners);
    for (size_t i = 1; i < partners.size(); ++i) {
        Player* q = partners[i];
        size_t j = i;
        for (; j > 0 && partners[j - 1]->order < q->order; --j) partners[j] = partners[j - 1];
        partners[j] = q;
    }
    for (Player* q : partners) Meet(p, q);
}
