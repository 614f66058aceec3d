// The whole state of the arena: four singly linked lists of heap records,
// newest first, with the counters the status panel shows.
#pragma once
#include <cstdint>

// Every record begins with x, y, size, next so the overlap tests and cell
// lookups take any of them.
struct Player {
    int32_t x, y;
    int32_t size;  // PlayerSize
    Player* next;
    int32_t skin;
    int32_t frameBase;  // a Facing, or FirstDeathFrame .. LastDeathFrame (sim/rules.h)
    int32_t walkPhase;  // 0 standing, 1 and 2 stepping
    int32_t walkTimer;
    int32_t dx, dy;
    int32_t stepsLeft;  // while dying: ticks on the current death frame
    int32_t power;      // range of the bombs this player drops
    int32_t fertileAt;
    bool dying;
    // Kept by the spatial index (sim/spatial_index.h).
    uint64_t order;  // creation order: later records have larger ones
    Player* cellNext;
    Player** cellLink;  // the link that points here; none while unfiled
    int32_t cell;       // the bucket it is filed in
    int32_t passRank;   // place in the list at the start of the player pass
};

struct Bomb {
    int32_t x, y;
    int32_t size;  // BombSize
    Bomb* next;
    int32_t frame;
    int32_t frameTimer;
    int32_t range;
    int32_t explodeAt;
    // Kept by the spatial index (sim/spatial_index.h).
    Bomb* cellNext;
    Bomb** cellLink;  // the link that points here; none while unfiled
};

struct Flame {
    int32_t x, y;
    int32_t size;  // FlameSize
    Flame* next;
    int32_t shapeBase;  // FlameShape * FlameSteps
    int32_t step;       // fading step 0 .. 3
    int32_t stepTimer;
    bool expired;
    // Kept by the spatial index (sim/spatial_index.h).
    Flame* cellNext;
    Flame** cellLink;  // the link that points here; none while unfiled
};

struct Wall {
    int32_t x, y;
    int32_t size;  // WallSize
    Wall* next;
    int32_t frame;  // WallIntactFrame, then crumbling up to WallLastFrame
    int32_t frameTimer;
    int32_t crumbleAt;
    bool crumbling;
    // Kept by the spatial index (sim/spatial_index.h).
    Wall* cellNext;
    Wall** cellLink;  // the link that points here; none while unfiled
};

enum FlameShape : int32_t {
    EndUp = 0,
    EndRight = 1,
    EndDown = 2,
    EndLeft = 3,
    Vertical = 4,
    Horizontal = 5,
    Centre = 6,
};

struct WorldState {
    Player* players;
    Bomb* bombs;
    Wall* walls;
    Flame* flames;
    int32_t SimTime;
    int32_t AliveBySkin[9];
    // 64 bits: a crowded run counts more than 2^31 deaths within a year.
    int64_t DeathsBySkin[9];
    int32_t TotalAlive;
    int64_t TotalDeaths;
    int32_t StartTime;
};

extern WorldState World;

// Allocation of the World's records. Every Spawn operation asks the gate first
// (when one is set) so that tests can make any single allocation fail the way
// an exhausted heap would.
enum class RecordKind { Player, Bomb, Flame, Wall };
extern bool (*RecordAllocationGate)(RecordKind kind);

// The caller sets x and y of a new bomb, flame or wall (or moves a new
// player) right after the spawn, before the next lookup; the indexes file the
// record where it then lies (sim/spatial_index.h).
Player* SpawnPlayer(int32_t skin);
Bomb* SpawnBomb();
Flame* SpawnFlame();
// A flame on a cell centre whose record the allocation gate has already
// granted, filed in the flame index at once.
Flame* SpawnGrantedFlameAt(int32_t x, int32_t y, int32_t shapeBase);
Wall* SpawnWall();

Bomb* FindBombAt(int32_t x, int32_t y);
Wall* FindWallAt(int32_t x, int32_t y);
Flame* FindFlameAt(int32_t x, int32_t y);
bool IsFreeOfWalls(int32_t x, int32_t y);
bool IsCellEmpty(int32_t x, int32_t y);

void ResetWorld();

// Whether a dying player's animation ends at its next turn in the player
// pass, which removes it.
bool DeathEndsAtNextTurn(const Player* p);
