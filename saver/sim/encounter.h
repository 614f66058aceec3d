// Encounters of a walking player with the later players of the list: breeding
// between players of one skin, bomb drops between players of different skins.
#pragma once
#include <cstdint>
#include <vector>

#include "sim/settings.h"

struct Player;

// Meets p, which is not dying, with every later player of the list.
void ResolveEncounters(Player* p);

// The breeding chance of two meeting players of one skin, in units of
// 1/10000: larger when the skin has fewer players than its even share.
// Within 1 .. 10000; a chance of 10000 makes every meeting fertile.
int32_t BreedingChance(int32_t playerSpawn, int32_t totalAlive, int32_t skinCount,
                       int32_t skinAlive);

// The player pass meets each walking player with the later players of the
// list, and those have not taken their turn yet: they stand where they stood
// at the start of the pass, no walking player starts dying during it, and the
// players born during it come before every player of the pass. So the pairs
// that can meet during the pass are found before it (BeginPlayerPass), in one
// sweep over a picture of the walking players packed bucket by bucket, row by
// row, where the buckets of a row that a meeting reaches lie side by side. The
// pairs are kept in runs by the earlier player's place in the list, its rank,
// which the pass reads front to back, taking the meetings of a run in list
// order. Everything the sweep and the pass read is packed small, so that it
// stays in the processor's caches while the pass walks the records.
struct PicturePlayer {
    int32_t x, y;
    uint32_t skinAndRank;  // skin and rank, packed (encounter.cpp)
};

struct PlayerPass {
    bool paired = false;               // the pairs were found; a list too long is met the plain way
    uint64_t newestOrder = 0;          // the players of the pass: those up to this order
    uint32_t mayBreed[SkinTotal];      // 1 when players of the skin may still breed during the pass
    std::vector<int32_t> bucketStart;  // per bucket: its first walking player, one past the last
    std::vector<PicturePlayer> picture;  // the walking players, bucket by bucket
    std::vector<PicturePlayer> atRank;   // per rank: the player as the picture holds it
    std::vector<Player*> records;        // per rank: the record
    std::vector<int32_t>
        cellAtRank;                 // per rank: the bucket of a walking player, -1 for a dying one
    std::vector<uint32_t> found;    // the pairs, as the sweep found them
    std::vector<int32_t> runStart;  // per rank: its first pair, and one past the last
    std::vector<PicturePlayer> runs;  // the later player of each pair, by the earlier rank
};

// Right before the player pass: the picture and the pairs of the pass.
void BeginPlayerPass(PlayerPass& pass);
// ResolveEncounters within the pass, for a player who has just taken its turn.
void ResolveEncountersInPass(PlayerPass& pass, Player* p);
