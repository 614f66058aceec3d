/*
 * Puts the engine's globals into one known state around a test: arena, Settings, empty World,
 * fixed clock and seed 1. The Add helpers go through the engine's own Spawn functions and then
 * overwrite the position, so counters and list order stay the engine's. Tests then move time on
 * with RunTicks or SimulateTick.
 */
#include "sim_fixture.h"

#include "sim/tick.h"

namespace {

int32_t FixedClock() { return FixedClockSeconds; }

int32_t StoredNothing(const char*, int32_t fallback, void*) { return fallback; }

}  // namespace

void FillDefaultSettings(int32_t width, int32_t height) {
    FillSettings(width, height, StoredNothing, nullptr);
}

// Replays a second generator from `before` until the states match, leaving GameRandom untouched;
// gives -1 after a million draws without a match.
int DrawsSince(uint32_t before) {
    GameRandomGenerator g;
    g.Seed(before);
    for (int draws = 0; draws < 1000000; ++draws) {
        if (g.state == GameRandom.state) return draws;
        g.Next();
    }
    return -1;
}

uint32_t SeedWhere(bool (*wanted)(GameRandomGenerator& g)) {
    for (uint32_t seed = 0; seed < 10000000; ++seed) {
        GameRandomGenerator g;
        g.Seed(seed);
        if (wanted(g)) return seed;
    }
    ADD_FAILURE() << "no seed gives the wanted draws";
    return 0;
}

void SimTest::SetUp() {
    RecordAllocationGate = nullptr;
    WallClockSource = FixedClock;
    MeasureArena(0, 0, 1024, 768);
    FillDefaultSettings(1024, 768);
    ClearWorld();
    World.SimTime = 0;
    World.StartTime = 0;
    InfoPanel = InfoPanelRecord{0, 0, 0, 0, 0, 0, 0, 1};
    GameRandom.Seed(1);
}

void SimTest::TearDown() {
    RecordAllocationGate = nullptr;
    ClearWorld();
    WallClockSource = SystemWallClockSeconds;
}

void SimTest::ClearWorld() {
    // ResetWorld spawns StartPlayers players, so the setting is zeroed for the call and then put
    // back.
    int32_t startPlayers = Settings.StartPlayers;
    Settings.StartPlayers = 0;
    ResetWorld();
    Settings.StartPlayers = startPlayers;
}

Player* SimTest::AddPlayer(int32_t x, int32_t y, int32_t skin) {
    Player* p = SpawnPlayer(skin);
    p->x = x;
    p->y = y;
    p->stepsLeft = 1000000;
    return p;
}

Bomb* SimTest::AddBomb(int32_t cx, int32_t cy, int32_t range) {
    Bomb* b = SpawnBomb();
    b->x = 16 * cx + 8;
    b->y = 16 * cy + 8;
    b->range = range;
    return b;
}

Wall* SimTest::AddWall(int32_t cx, int32_t cy) {
    Wall* w = SpawnWall();
    w->x = 16 * cx + 8;
    w->y = 16 * cy + 8;
    return w;
}

void SimTest::RunTicks(int32_t count) {
    for (int32_t i = 0; i < count; ++i) SimulateTick();
}
