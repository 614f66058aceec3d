// The World's invariants over short crowded runs, and the checker itself
// against the faults it is there to find.
#include "world_invariants.h"

#include <string>

#include "sim/tick.h"
#include "sim_fixture.h"

namespace {

// One run for StartRun to set up. The caller, not StartRun, plays the ticks.
struct RunCase {
    const char* what;
    ArenaRect arena;
    uint32_t seed;
    int ticks;
    void (*settings)();  // changes to the defaults of the arena's size
    int32_t simTime;
};

class WorldInvariantsTest : public SimTest {
  protected:
    // The order matters. The defaults depend on the arena's size and would overwrite the case's
    // own changes, so they come first. ResetWorld draws random numbers and spawns players by the
    // settings, so the seed and settings must be in place before it. It leaves SimTime alone,
    // which is why the start time can be set here.
    static void StartRun(const RunCase& c) {
        MeasureArena(c.arena.left, c.arena.top, c.arena.right, c.arena.bottom);
        FillDefaultSettings(c.arena.right - c.arena.left, c.arena.bottom - c.arena.top);
        c.settings();
        // Counted again because the case may have changed SkinSelect, as the one with 511 (nine
        // bits set) does.
        Settings.SkinCount = CountSkins(Settings.SkinSelect);
        World.SimTime = c.simTime;
        GameRandom.Seed(c.seed);
        ResetWorld();
    }
};

void EveryRate100() { Settings.PlayerSpawn = Settings.BombSpawn = Settings.WallSpawn = 100; }

const RunCase CrowdedSmallArena = {"crowded small arena, every rate 100",
                                   {0, 0, 200, 168},
                                   21,
                                   3000,
                                   [] {
                                       Settings.StartPlayers = 60;
                                       Settings.MaxPlayers = Settings.SkinPlayers = 300;
                                       EveryRate100();
                                   },
                                   0};

TEST_F(WorldInvariantsTest, HoldAfterEveryTickOfCrowdedRuns) {
    const RunCase cases[] = {
        CrowdedSmallArena,
        {"1920x1080 breeding to 2000",
         {0, 0, 1920, 1080},
         5,
         600,
         [] {
             Settings.StartPlayers = 1500;
             Settings.MaxPlayers = Settings.SkinPlayers = 2000;
             EveryRate100();
         },
         0},
        {"off the origin, across the SimTime rebase",
         {-200, -120, 260, 200},
         71,
         3000,
         [] {
             // The arena runs from -200,-120 to 260,200, so players and cells have negative
             // coordinates too. Starting 1500 ticks short of the rebase leaves half of the 3000
             // ticks for the time after it.
             Settings.StartPlayers = 50;
             EveryRate100();
         },
         SimTimeRebaseAt - 1500},
        {"restarting itself, all skins",
         {0, 0, 300, 200},
         41,
         3000,
         [] {
             Settings.StartPlayers = 6;
             Settings.SkinSelect = 511;
             EveryRate100();
         },
         0},
        {"too small to walk in",
         {0, 0, 40, 30},
         111,
         600,
         [] {
             // Both axes are under twice the player size of 23, so the checker allows players one
             // point alone, the middle at 20,15.
             Settings.StartPlayers = 8;
             Settings.DoRestart = 0;
             EveryRate100();
         },
         0},
    };
    for (const RunCase& c : cases) {
        StartRun(c);
        bool sawBomb = false, sawFlame = false, sawWall = false;
        for (int tick = 1; tick <= c.ticks; ++tick) {
            SimulateTick();
            ASSERT_EQ(WorldInvariantFault(), "") << c.what << ", tick " << tick;
            // Gathered over the whole run, because a kind may well be absent at the last tick.
            sawBomb = sawBomb || World.bombs != nullptr;
            sawFlame = sawFlame || World.flames != nullptr;
            sawWall = sawWall || World.walls != nullptr;
        }
        // The checks covered every kind of record.
        EXPECT_TRUE(sawBomb && sawFlame && sawWall) << c.what;
        // The next StartRun measures its arena before it resets the world, so no records of this
        // run may be left by then.
        ClearWorld();
    }
}

// Skips the unfiled players at the head of the list, whose cellLink is null. The chain checks see
// filed records alone, so moving an unfiled player would not give the bucket fault. Null when
// there is none.
Player* FiledPlayer() {
    Player* p = World.players;
    while (p != nullptr && p->cellLink == nullptr) p = p->next;
    return p;
}

// Passes over crumbling walls as well, since the checker lets those outlive their crumbleAt.
Wall* FiledStandingWall() {
    Wall* w = World.walls;
    while (w != nullptr && (w->cellLink == nullptr || w->crumbling)) w = w->next;
    return w;
}

// Each fault the checker must find, made in a crowded world and undone.
TEST_F(WorldInvariantsTest, CheckerFindsEachKindOfFault) {
    StartRun({"bombs, flames and walls at once",
              {0, 0, 640, 480},
              3,
              0,
              [] {
                  Settings.StartPlayers = 200;
                  Settings.BombSpawn = Settings.WallSpawn = 100;
                  Settings.DoRestart = 0;
              },
              0});
    // Runs until all the records needed exist at the same moment; the asserts below catch a run
    // that never gets there.
    for (int tick = 0; tick < 3000; ++tick) {
        SimulateTick();
        if (World.bombs && World.flames && FiledStandingWall() && FiledPlayer()) break;
    }
    ASSERT_EQ(WorldInvariantFault(), "");
    ASSERT_NE(World.bombs, nullptr);
    ASSERT_NE(World.flames, nullptr);
    // Static, so that the lambdas can reach them without a capture and still convert to plain
    // function pointers. One saved value is enough because each case is mended before the next is
    // spoilt.
    static Player* player;
    static Wall* wall;
    static int32_t saved;
    player = FiledPlayer();
    wall = FiledStandingWall();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(wall, nullptr);
    struct Case {
        const char* what;
        const char* found;  // part of the fault's description
        void (*spoil)();
        void (*mend)();
    } cases[] = {
        {"TotalAlive off by one", "TotalAlive", [] { World.TotalAlive += 1; },
         [] { World.TotalAlive -= 1; }},
        {"a death of no skin", "TotalDeaths", [] { World.TotalDeaths += 1; },
         [] { World.TotalDeaths -= 1; }},
        {"a player moved without refiling", "filed in bucket",
         [] {
             // The move has to stay within the players' reach of 23 to 617, or "outside" would be
             // reported first: 99 goes to 163 and 100 to 36.
             saved = player->x;
             player->x += player->x < 100 ? 64 : -64;
         },
         [] { player->x = saved; }},
        {"a player beyond the walking margin", "outside",
         [] {
             saved = player->y;
             // One pixel short of the lowest allowed centre, 23. Records are checked before the
             // bucket chains, so this is reported rather than a wrong bucket.
             player->y = 22;
         },
         [] { player->y = saved; }},
        {"a bomb off its cell centre", "not on a cell", [] { World.bombs->x += 1; },
         [] { World.bombs->x -= 1; }},
        {"an expired flame left over", "expired", [] { World.flames->expired = true; },
         [] { World.flames->expired = false; }},
        {"a standing wall past its time", "standing",
         [] {
             // A time equal to SimTime is enough, as a standing wall's crumbleAt must lie strictly
             // ahead.
             saved = wall->crumbleAt;
             wall->crumbleAt = World.SimTime;
         },
         [] { wall->crumbleAt = saved; }},
        {"a wall lost from its list", "wall list",
         [] {
             // Unlinks the head, so the list is one short of the pool's count. As this points wall
             // at another record, the case that spoils the standing wall must come before it.
             saved = 0;
             wall = World.walls;
             World.walls = wall->next;
         },
         [] { World.walls = wall; }},
    };
    for (const Case& c : cases) {
        c.spoil();
        std::string fault = WorldInvariantFault();
        EXPECT_NE(fault.find(c.found), std::string::npos) << c.what << ": " << fault;
        c.mend();
        // Stops at once if the mending failed, since the leftover fault would be reported in the
        // later cases too.
        ASSERT_EQ(WorldInvariantFault(), "") << c.what << " undone";
    }
}

}  // namespace
