// Encounters of a walking player with the later players of the list: breeding
// between players of one skin, bomb drops between players of different skins.
#include "sim/encounter.h"

#include "shell/settings.h"
#include "sim/geometry.h"
#include <cstddef>
#include <vector>

#include "sim/random.h"
#include "sim/spatial_index.h"
#include "sim/world.h"

int32_t BreedingChance(int32_t playerSpawn, int32_t totalAlive, int32_t skinCount, int32_t skinAlive) {
    // 10 * PlayerSpawn * TotalAlive^2 / (SkinCount * a)^2 in 64 bits: exact for
    // every population the settings allow. Only the comparison with a draw
    // below 10000 matters, so the result is kept within 1 .. 10000.
    const int64_t certain = 10000;
    int64_t numerator = 0;
    int64_t denominator = 0;
    int64_t share = static_cast<int64_t>(skinCount) * skinAlive;
    bool overflow = __builtin_mul_overflow(static_cast<int64_t>(10) * playerSpawn,
                                           static_cast<int64_t>(totalAlive) * totalAlive, &numerator);
    overflow = __builtin_mul_overflow(share, share, &denominator) || overflow;
    int64_t chance;
    if (overflow) {
        // Beyond any population the settings allow: the ratio in floating
        // point is close enough and cannot trap.
        long double ratio = 10.0L * playerSpawn * totalAlive * totalAlive /
                            (static_cast<long double>(share) * share);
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

void TryBreeding(Player* p, Player* q) {
    if (Settings.PlayerSpawn == 0) return;
    if (World.TotalAlive >= Settings.MaxPlayers) return;
    int32_t skinAlive = World.AliveBySkin[p->skin];
    if (skinAlive >= Settings.SkinPlayers) return;
    if (p->fertileAt > World.SimTime) return;
    if (q->fertileAt > World.SimTime) return;

    int32_t chance = BreedingChance(Settings.PlayerSpawn, World.TotalAlive, Settings.SkinCount, skinAlive);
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
    p->fertileAt = World.SimTime + 50;
}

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

// The partners of one call, reused from call to call.
std::vector<Player*> Partners;

}  // namespace

// The players after p in the list are the older ones. Meeting them changes
// no position and no dying flag, so the partners are gathered first from the
// buckets around p and then met in list order, as a walk of the list would.
void ResolveEncounters(Player* p) {
    FileNewPlayers();
    // p's square (its size, centred) meets a square of side 16 centred on q
    // when q.x lies in p.x - half - 7 .. p.x - half + size + 7, half = size / 2.
    int64_t low = -static_cast<int64_t>(p->size / 2) - 7;
    int64_t high = low + p->size + 14;
    Partners.clear();
    VisitRecordsNear(WorldIndex.players, p->x + low, p->y + low, p->x + high, p->y + high, [p](Player* q) {
        if (q->order < p->order && !q->dying && SquaresOverlap(*p, q->x, q->y, 16)) Partners.push_back(q);
        return true;
    });
    for (size_t i = 1; i < Partners.size(); ++i) {
        Player* q = Partners[i];
        size_t j = i;
        for (; j > 0 && Partners[j - 1]->order < q->order; --j) Partners[j] = Partners[j - 1];
        Partners[j] = q;
    }
    for (Player* q : Partners) {
        if (q->skin == p->skin) {
            TryBreeding(p, q);
        } else {
            TryBombDrop(p, q);
        }
    }
}
