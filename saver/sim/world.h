// The whole state of the arena: four singly linked lists of heap records,
// newest first, with the counters the status panel shows.
#pragma once
#include <cstdint>

// Every record begins with x, y, size, next so the overlap tests and cell
// lookups take any of them.
struct Player {
    int32_t x, y;
    int32_t size;  // 23
    Player* next;
    int32_t skin;
    int32_t frameBase;  // 0 down, 3 right, 6 left, 9 up, 12..19 dying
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
    int32_t size;  // 16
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
    int32_t size;  // 16
    Flame* next;
    int32_t shapeBase;  // FlameShape * 4
    int32_t step;       // fading step 0 .. 3
    int32_t stepTimer;
    bool expired;
    // Kept by the spatial index (sim/spatial_index.h).
    Flame* cellNext;
    Flame** cellLink;  // the link that points here; none while unfiled
};

struct Wall {
    int32_t x, y;
    int32_t size;  // 16
    Wall* next;
    int32_t frame;  // 2 intact, 3 .. 8 crumbling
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
    int32_t DeathsBySkin[9];
    int32_t TotalAlive;
    int32_t TotalDeaths;
    int32_t StartTime;
};

extern WorldState World;

// Allocation of the World's records. Every Spawn operation asks the gate first
// (when one is set) so that tests can make any single allocation fail the way
// an exhausted heap would.
enum class RecordKind { Player, Bomb, Flame, Wall };
extern bool (*RecordAllocationGate)(RecordKind kind);

// SimTime would overflow after about 497 days at 50 ticks a second. When it
// reaches SimTimeRebaseAt, SimulateTick moves SimTime and every absolute timing
// field (fertileAt, explodeAt, crumbleAt) down by SimTimeRebaseBy, which keeps
// every comparison and difference the rules make. A field already further in
// the past than SimTimeRebaseBy is pulled up to that distance first: it is due
// and stays due, and it can never underflow.
constexpr int32_t SimTimeRebaseAt = INT32_MAX - (1 << 24);
constexpr int32_t SimTimeRebaseBy = 1 << 30;
void RebaseSimTime();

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

// Gives a record that has left its list back for later spawns of its kind.
template <typename Record>
void FreeRecord(Record* r);

Bomb* FindBombAt(int32_t x, int32_t y);
Wall* FindWallAt(int32_t x, int32_t y);
Flame* FindFlameAt(int32_t x, int32_t y);
bool IsFreeOfWalls(int32_t x, int32_t y);
bool IsCellEmpty(int32_t x, int32_t y);

void ResetWorld();
void SimulateTick();
void ExplodeBomb(Bomb* bomb);
bool PlaceFlame(int32_t cx, int32_t cy, int32_t shape);
// The bomb pass of SimulateTick runs between BeginBlasts and EndBlasts. In
// between no player moves, is born or recovers, no record is created, only
// exploded bombs are removed (each reported to ClearBlastedBomb as it is
// unlinked) and only PlaceFlame reads the flames. So the first flame on a
// cell settles its wall, its kill test and its bomb for the pass, and the
// flames are kept aside until EndBlasts makes records of those not superseded
// within the pass, in the order they were laid; the list then holds what
// laying each flame as a record would leave after the flame pass. The flames
// the pass expired are already out of the flame index: the flame pass must
// follow before the next lookup.
void BeginBlasts();
void ClearBlastedBomb(const Bomb* bomb);
void EndBlasts();
void ResolveEncounters(Player* p);
