// The indexed engine against the plain list-walking rules: both run the same
// seeded worlds side by side and must hold identical records, counters and
// generator states after every tick.
#include <sstream>
#include <string>
#include <tuple>

#include "reference/reference_sim.h"
#include "sim/encounter.h"
#include "sim/explosion.h"
#include "sim/tick.h"
#include "sim_fixture.h"

namespace {

// The two engines make the same allocations in the same order, each counted
// on its own, so a gate that fails every n-th one fails the same requests.
uint32_t* allocationCount;
// Must not be 0 while the gate is installed, since the gate divides by it; Run installs the gate
// only for a rate other than 0.
uint32_t failEvery;
// Counts the request first and refuses it, by returning false, when the count is a multiple of
// failEvery: at 7, requests 7, 14 and 21 fail.
bool FailEveryNth(RecordKind) { return ++*allocationCount % failEvery != 0; }

// The stated fields of each record kind, as a tuple to compare and print.
auto Fields(const Player& p) {
    // A field missing from these tuples is never compared, so a new one that both engines must
    // agree on has to be added here. The next links stay out because the two worlds hold separate
    // records at different addresses.
    return std::make_tuple(p.x, p.y, p.size, p.skin, p.frameBase, p.walkPhase, p.walkTimer, p.dx,
                           p.dy, p.stepsLeft, p.power, p.fertileAt, p.dying);
}
auto Fields(const Bomb& b) {
    return std::make_tuple(b.x, b.y, b.size, b.frame, b.frameTimer, b.range, b.explodeAt);
}
auto Fields(const Flame& f) {
    return std::make_tuple(f.x, f.y, f.size, f.shapeBase, f.step, f.stepTimer, f.expired);
}
auto Fields(const Wall& w) {
    return std::make_tuple(w.x, w.y, w.size, w.frame, w.frameTimer, w.crumbleAt, w.crumbling);
}

// std::apply spreads the tuple into the lambda's arguments and the fold prints each after a blank,
// so one function serves tuples of any length. The values come out in the order given in Fields.
template <typename Tuple>
std::string Describe(const Tuple& fields) {
    std::ostringstream out;
    std::apply([&out](const auto&... field) { ((out << " " << field), ...); }, fields);
    return out.str();
}

// Records are paired by their place from the head, so the same records in another order count as a
// difference. Only the first mismatch is described.
template <typename Record>
bool SameList(const char* kind, const Record* a, const Record* b, std::string& difference) {
    // Goes on while either list has a record, so that a longer list is noticed. The step to next
    // is reached only through the continue below, when both pointers are known not to be null.
    for (int index = 0; a != nullptr || b != nullptr; ++index, a = a->next, b = b->next) {
        std::ostringstream out;
        if (a == nullptr || b == nullptr) {
            out << kind << " list lengths differ at record " << index;
        } else if (Fields(*a) != Fields(*b)) {
            out << kind << " " << index << ": engine" << Describe(Fields(*a)) << ", reference"
                << Describe(Fields(*b));
        } else {
            continue;
        }
        difference = out.str();
        return false;
    }
    return true;
}

// Empty when the two worlds are the same, else the first difference.
std::string WorldDifference() {
    const WorldState& a = World;
    const WorldState& b = reference::World;
    std::ostringstream out;
    // One draw too many on either side shows here even while the records still agree.
    if (GameRandom.state != reference::GameRandom.state) out << "generator state";
    if (a.SimTime != b.SimTime) out << "SimTime";
    if (a.StartTime != b.StartTime) out << "StartTime";
    if (a.TotalAlive != b.TotalAlive || a.TotalDeaths != b.TotalDeaths) out << "totals";
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if (a.AliveBySkin[skin] != b.AliveBySkin[skin] ||
            a.DeathsBySkin[skin] != b.DeathsBySkin[skin])
            out << "counts of skin " << skin;
    }
    std::string difference = out.str();
    // The lists are walked only when the state and the counters agree, so a message from here
    // speaks of those alone.
    if (!difference.empty()) return difference;
    // The && stops at the first list that differs, so a later list can't overwrite its message.
    if (SameList("player", a.players, b.players, difference) &&
        SameList("bomb", a.bombs, b.bombs, difference) &&
        SameList("flame", a.flames, b.flames, difference) &&
        SameList("wall", a.walls, b.walls, difference))
        return std::string();
    return difference;
}

struct RunCase {
    const char* what;
    ArenaRect arena;
    // Run i of a case takes firstSeed + i: 21 with 3 seeds runs 21, 22 and 23.
    uint32_t firstSeed;
    int seeds;
    int ticks;
    void (*settings)();  // changes to the defaults of the arena's size
    // Given to both worlds before their reset. The rebase case starts 1000 below SimTimeRebaseAt
    // to bring its run up to that point.
    int32_t simTime;
    uint32_t failEvery;  // 0: every allocation succeeds
};

// The two engines have their own World and GameRandom but work from the same Settings, so one
// change of settings serves both. Tests must make each change to a world or a generator on both
// sides.
class DifferentialTest : public SimTest {
  protected:
    // The model's world starts as empty as the engine's.
    void SetUp() override {
        // The base class prepares the engine's world first, because the times and the generator
        // state are copied from it. The copies come after ClearModel, so that they have the last
        // word over what the model's reset sets.
        SimTest::SetUp();
        ClearModel();
        reference::World.SimTime = World.SimTime;
        reference::World.StartTime = World.StartTime;
        reference::GameRandom.state = GameRandom.state;
    }
    void TearDown() override {
        ClearModel();
        SimTest::TearDown();
    }
    // Resets the model with StartPlayers at 0, so that the reset puts no players into it. The old
    // value is put back because the engine reads the same setting.
    static void ClearModel() {
        int32_t startPlayers = Settings.StartPlayers;
        Settings.StartPlayers = 0;
        reference::ResetWorld();
        Settings.StartPlayers = startPlayers;
    }

    // Order matters here: the arena's size gives the defaults, the case then changes some of them,
    // and only after that may the worlds be reset, since the resets work from those settings.
    static void Run(const RunCase& c, uint32_t seed) {
        MeasureArena(c.arena.left, c.arena.top, c.arena.right, c.arena.bottom);
        FillDefaultSettings(c.arena.right - c.arena.left, c.arena.bottom - c.arena.top);
        c.settings();
        // Has to follow the case's own changes, which may replace the mask: 0x102 has bits 1 and
        // 8, so two skins, where the default 73 has three.
        Settings.SkinCount = CountSkins(Settings.SkinSelect);
        uint32_t engineAllocations = 0, referenceAllocations = 0;
        failEvery = c.failEvery;
        RecordAllocationGate = c.failEvery != 0 ? FailEveryNth : nullptr;

        // Time and seed are set before the resets, so that whatever a reset draws or stamps into
        // its records is equal on both sides.
        World.SimTime = reference::World.SimTime = c.simTime;
        GameRandom.Seed(seed);
        reference::GameRandom.Seed(seed);
        // The gate counts through this pointer, so it is switched ahead of each engine's turn. If
        // both used one counter, the second engine's requests would be numbered on from the
        // first's and other ones would fail.
        allocationCount = &engineAllocations;
        ResetWorld();
        allocationCount = &referenceAllocations;
        reference::ResetWorld();
        ASSERT_EQ(WorldDifference(), "") << c.what << ", seed " << seed << ", after the reset";

        int32_t mostAlive = 0;
        bool sawBomb = false, sawWall = false;
        for (int tick = 1; tick <= c.ticks; ++tick) {
            allocationCount = &engineAllocations;
            SimulateTick();
            allocationCount = &referenceAllocations;
            reference::SimulateTick();
            // Comparing after every tick names the tick where the engines part; a check at the end
            // would show only what had grown from it.
            ASSERT_EQ(WorldDifference(), "") << c.what << ", seed " << seed << ", tick " << tick;
            if (World.TotalAlive > mostAlive) mostAlive = World.TotalAlive;
            // Noted tick by tick, because the list may well be empty again when the run ends.
            sawBomb = sawBomb || World.bombs != nullptr;
            sawWall = sawWall || World.walls != nullptr;
        }
        // Each run has exercised explosions and walls, not just walking.
        EXPECT_TRUE(sawBomb) << c.what << ", seed " << seed;
        EXPECT_TRUE(sawWall) << c.what << ", seed " << seed;
        // The gate is global and would go on counting into counters that are locals of this call.
        RecordAllocationGate = nullptr;
    }
};

TEST_F(DifferentialTest, IndexedEngineMatchesThePlainRulesTickByTick) {
    // The settings functions run after the defaults are filled in, so a row states only what it
    // changes. They can't capture anything, since each must convert to the plain function pointer
    // in RunCase.
    const RunCase cases[] = {
        {"defaults of 1024x768", {0, 0, 1024, 768}, 1, 2, 3000, [] {}, 0, 0},
        {"1366x768 with its partial column, all skins",
         {0, 0, 1366, 768},
         11,
         1,
         3000,
         [] { Settings.SkinSelect = 511; },
         0,
         0},
        {"crowded small arena, high rates",
         {0, 0, 200, 168},
         21,
         3,
         3000,
         [] {
             // By default 200 x 168 pixels give a base of 6 players and a MaxPlayers of 12, far
             // too few to crowd the arena.
             Settings.StartPlayers = 60;
             Settings.MaxPlayers = Settings.SkinPlayers = 300;
             Settings.PlayerSpawn = Settings.BombSpawn = Settings.WallSpawn = 100;
         },
         0,
         0},
        {"a bomb at every meeting",
         {0, 0, 410, 300},
         31,
         2,
         3000,
         [] {
             Settings.StartPlayers = 80;
             // Assigned directly, so the limit of 100 that FillSettings puts on a stored value
             // doesn't apply.
             Settings.BombSpawn = 1000;
             Settings.WallSpawn = 100;
             // Bits 4 to 8, so five skins.
             Settings.SkinSelect = 0x1F0;
         },
         0,
         0},
        {"small runs that restart themselves",
         {0, 0, 300, 200},
         41,
         3,
         3000,
         [] {
             Settings.StartPlayers = 5;
             Settings.SkinSelect = 0x102;
             Settings.BombSpawn = 100;
             Settings.WallSpawn = 80;
             Settings.DoRestart = 1;
         },
         0,
         0},
        {"sparse 1920x1080",
         {0, 0, 1920, 1080},
         51,
         1,
         3000,
         [] {
             Settings.StartPlayers = 40;
             Settings.DoRestart = 0;
         },
         0,
         0},
        {"1920x1080 breeding to its limit",
         {0, 0, 1920, 1080},
         61,
         1,
         1500,
         [] {
             // The defaults for this size would be 388 players at the start and 776 at most.
             Settings.StartPlayers = 500;
             Settings.MaxPlayers = Settings.SkinPlayers = 1500;
             Settings.PlayerSpawn = 100;
         },
         0,
         0},
        {"arena off the origin",
         {-200, -120, 260, 200},
         71,
         2,
         3000,
         [] {
             // Coordinates change sign inside this arena, where the ways of finding a cell part:
             // -1 / 16 is 0, but -1 >> 4 is -1.
             Settings.StartPlayers = 50;
             Settings.BombSpawn = Settings.WallSpawn = 100;
         },
         0,
         0},
        {"every seventh allocation fails",
         {0, 0, 640, 480},
         81,
         2,
         3000,
         [] { Settings.BombSpawn = Settings.WallSpawn = 100; },
         0,
         7},
        {"across the SimTime rebase",
         {0, 0, 400, 300},
         91,
         1,
         3000,
         [] { Settings.StartPlayers = 60; },
         SimTimeRebaseAt - 1000,
         0},
        {"arena too large for cell-sized buckets",
         {0, 0, 12000, 9000},
         101,
         1,
         600,
         [] {
             Settings.StartPlayers = 1500;
             Settings.BombSpawn = Settings.WallSpawn = 100;
         },
         0,
         0},
        {"arena far from the origin, beyond the bomb pass's cell table",
         {17000, 17000, 17400, 17300},
         121,
         2,
         1500,
         [] {
             Settings.StartPlayers = 60;
             Settings.BombSpawn = Settings.WallSpawn = 100;
         },
         0,
         0},
        // Small desktops: SkinPlayers' defaults are 0 and -8.
        {"a 170x157 desktop, SkinPlayers 0",
         {0, 0, 170, 157},
         131,
         1,
         3000,
         [] {
             // 26690 pixels give a base of 5, so MaxPlayers is 10 and SkinPlayers, ten less, is 0.
             // The 40 starting players are well above both.
             Settings.StartPlayers = 40;
             Settings.PlayerSpawn = Settings.BombSpawn = Settings.WallSpawn = 100;
         },
         0,
         0},
        {"a 100x100 desktop, SkinPlayers -8",
         {0, 0, 100, 100},
         141,
         1,
         3000,
         [] {
             // 10000 pixels give a base of 1, hence a MaxPlayers of 2 and a SkinPlayers of -8.
             Settings.StartPlayers = 30;
             Settings.PlayerSpawn = Settings.BombSpawn = Settings.WallSpawn = 100;
             Settings.DoRestart = 0;
         },
         0,
         0},
        {"arena too small to walk in",
         {0, 0, 40, 40},
         111,
         1,
         600,
         [] {
             // 1600 pixels round down to a base of 0, which falls back to 90, so the limits here
             // are those of an 800 x 600 screen.
             Settings.StartPlayers = 8;
             Settings.BombSpawn = Settings.WallSpawn = 100;
             Settings.DoRestart = 0;
         },
         0,
         0},
    };
    for (const RunCase& c : cases) {
        for (int i = 0; i < c.seeds; ++i) {
            Run(c, c.firstSeed + static_cast<uint32_t>(i));
            // A failed ASSERT leaves only Run, so the loop has to look for it; going on would bury
            // the first difference under later ones.
            if (HasFatalFailure()) return;
        }
    }
}

// Turns a record into its place in its list, so that answers from two worlds with separate records
// can be compared; -1 means nothing was found. The record must be in the list given, or the walk
// runs off its end.
template <typename Record>
int IndexIn(const Record* head, const Record* found) {
    if (found == nullptr) return -1;
    int index = 0;
    for (const Record* r = head; r != found; r = r->next) ++index;
    return index;
}

// Records wherever the rules or a caller may put them: off cell centres,
// beyond every edge of the arena and of the index's margin, several on one
// cell, spawned with no lookup in between. Every lookup, occupancy test, kill
// test and encounter must answer as the list walks do.
TEST_F(DifferentialTest, LookupsMatchTheListWalksWhereverRecordsLie) {
    MeasureArena(0, 0, 160, 128);
    Settings.PlayerSpawn = 10000;
    Settings.BombSpawn = 1000;
    // High limits keep the 300 records placed below, and births among them, from being held back
    // by a full world.
    Settings.MaxPlayers = Settings.SkinPlayers = 10000;
    World.SimTime = reference::World.SimTime = 1000;
    GameRandom.Seed(9);
    reference::GameRandom.Seed(9);
    // Kinds and places come from a generator of their own, so choosing them takes no draws from
    // the two that are compared.
    GameRandomGenerator g;
    g.Seed(5);
    // Gives both records one place. With again set it is the place of head, the record that was
    // first before this spawn; when there was none, head is null and x and y stand.
    auto add = [](auto* head, auto* engine, auto* model, int32_t x, int32_t y, bool again) {
        if (again && head != nullptr) {
            x = head->x;
            y = head->y;
        }
        // The place is written straight into the record after the spawn, so the engine's lookups
        // must find it there without being told.
        engine->x = model->x = x;
        engine->y = model->y = y;
    };
    for (int i = 0; i < 300; ++i) {
        int kind = g.Next() % 4;
        // x runs from -160 to 320 and y from -160 to 288, which is 160 pixels past each edge of
        // the 160 x 128 arena.
        int32_t x = -160 + g.Next() % 481;
        int32_t y = -160 + g.Next() % 449;
        if (g.Next() % 3 != 0) {  // on a cell centre
            // The shift rounds down for negative values too: -5 gives cell -1 and so -8, its
            // centre, where -5 / 16 would give cell 0 and 8.
            x = (x >> 4) * 16 + 8;
            y = (y >> 4) * 16 + 8;
        }
        bool again = g.Next() % 5 == 0;  // on the previous record's cell
        if (kind == 0) {
            int32_t skin = g.Next() % 3;
            bool dying = g.Next() % 5 == 0;
            Player* engine = SpawnPlayer(skin);
            Player* model = reference::SpawnPlayer(skin);
            // A new player is linked in at the head, so engine->next is the one that was first
            // before it.
            add(engine->next, engine, model, x, y, again);
            engine->fertileAt = model->fertileAt = 0;
            engine->dying = model->dying = dying;
        } else if (kind == 1) {
            // Taken before the call, because the order in which arguments are evaluated isn't
            // fixed: read there, World.bombs might already be the new bomb.
            Bomb* head = World.bombs;
            add(head, SpawnBomb(), reference::SpawnBomb(), x, y, again);
        } else if (kind == 2) {
            Flame* head = World.flames;
            add(head, SpawnFlame(), reference::SpawnFlame(), x, y, again);
        } else {
            Wall* head = World.walls;
            add(head, SpawnWall(), reference::SpawnWall(), x, y, again);
        }
    }
    // The lookups below are compared by list position, which means something only if both lists
    // are equal to begin with.
    ASSERT_EQ(WorldDifference(), "");

    // The scan goes at least 40 pixels past the outermost place a record can have, so lookups that
    // find nothing are covered as well.
    for (int32_t y = -200; y <= 330; ++y) {
        for (int32_t x = -200; x <= 360; ++x) {
            ASSERT_EQ(IsFreeOfWalls(x, y), reference::IsFreeOfWalls(x, y)) << x << "," << y;
            ASSERT_EQ(IsCellEmpty(x, y), reference::IsCellEmpty(x, y)) << x << "," << y;
            ASSERT_EQ(IndexIn(World.bombs, FindBombAt(x, y)),
                      IndexIn(reference::World.bombs, reference::FindBombAt(x, y)));
            ASSERT_EQ(IndexIn(World.flames, FindFlameAt(x, y)),
                      IndexIn(reference::World.flames, reference::FindFlameAt(x, y)));
            ASSERT_EQ(IndexIn(World.walls, FindWallAt(x, y)),
                      IndexIn(reference::World.walls, reference::FindWallAt(x, y)));
        }
    }
    // Encounters take draws for each partner in list order; a birth adds a
    // player at the head, so both lists are walked by position.
    for (int index = 0;; ++index) {
        // Each round starts again from the heads. After a birth the later players stand one place
        // further on, so the next index meets the same player again, in both worlds alike.
        Player* p = World.players;
        Player* q = reference::World.players;
        // Only p is tested for null: the worlds were equal after the last round, so q ends at the
        // same place.
        for (int i = 0; i < index && p != nullptr; ++i, p = p->next, q = q->next) {
        }
        if (p == nullptr) break;
        if (p->dying) continue;
        ResolveEncounters(p);
        reference::ResolveEncounters(q);
        ASSERT_EQ(WorldDifference(), "") << "encounters of player " << index;
    }
    // At 16 pixels a cell the arena has cells 0 to 9 across and 0 to 7 down, so cells outside each
    // edge are tried too.
    for (int32_t cy = -1; cy <= 9; ++cy) {
        for (int32_t cx = -1; cx <= 11; ++cx) {
            ASSERT_EQ(PlaceFlame(cx, cy, Centre), reference::PlaceFlame(cx, cy, Centre));
            // The return value alone would not show what a flame did to the records around it.
            ASSERT_EQ(WorldDifference(), "") << "flame on " << cx << "," << cy;
        }
    }
}

// A lookup reads only the buckets that its box touches: every alignment of a
// record against the bucket edges, at the edges of each box.
TEST_F(DifferentialTest, LookupBoxesKeepTheirEdgesAtEveryAlignment) {
    Settings.BombSpawn = 1000;  // a meeting takes one draw
    const int32_t boundaries[] = {-20, -19, -18, -17, 16, 17, 18, 19, 20, 21};
    // Places 16 pixels apart lie alike on a 16-pixel grid, so 16 residues cover every alignment;
    // 160 is itself a multiple of 16 and adds none.
    for (int32_t residue = 0; residue < 16; ++residue) {
        const int32_t at = 160 + residue;
        SpawnWall()->x = reference::SpawnWall()->x = at;
        // The pointers from the spawns were not kept, but each world was empty, so the new wall is
        // its list's head.
        World.walls->y = reference::World.walls->y = at;
        for (int32_t y = at - 20; y <= at + 20; ++y) {
            for (int32_t x = at - 20; x <= at + 20; ++x) {
                ASSERT_EQ(IsFreeOfWalls(x, y), reference::IsFreeOfWalls(x, y))
                    << x - at << "," << y - at;
            }
        }
        // The wall must go before the meetings, which are to have just two players in the world.
        ClearWorld();
        ClearModel();
        for (int32_t offset : boundaries) {
            // The partner is moved along one axis at a time and level on the other, so each edge
            // of the box is met by itself.
            for (int axis = 0; axis < 2; ++axis) {
                Player* q = SpawnPlayer(1);
                Player* qModel = reference::SpawnPlayer(1);
                q->x = qModel->x = at + (axis == 0 ? offset : 0);
                q->y = qModel->y = at + (axis == 1 ? offset : 0);
                Player* p = SpawnPlayer(0);
                Player* pModel = reference::SpawnPlayer(0);
                p->x = pModel->x = p->y = pModel->y = at;
                ResolveEncounters(p);
                reference::ResolveEncounters(pModel);
                // The generator state is part of this comparison, so a meeting that only one
                // engine sees shows through its draw.
                ASSERT_EQ(WorldDifference(), "")
                    << "partner at " << offset << " on axis " << axis << ", residue " << residue;
                // Every meeting needs an empty world; players or a bomb left from the last one
                // would take part in the next.
                ClearWorld();
                ClearModel();
            }
        }
    }
}

}  // namespace
