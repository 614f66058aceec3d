// SimulateTick of the indexed engine and of the plain list-walking rules on a
// 1920x1080 arena, at several populations, over the same ticks of the same
// run: each starts from one saved world and runs the same number of ticks.
// Two stretches of each run: "walking", ticks 101 on, where the players walk
// and meet and drop bombs, and "blasts", ticks 151 on, where the first bombs
// go off and set off the others. Prints the cost of a tick of each engine,
// their ratio and the slowest tick of the indexed engine.
//
//   zorbek_tick_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "reference/reference_sim.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/settings.h"
#include "sim/tick.h"
#include "sim/world.h"

namespace {

constexpr int32_t ArenaWidth = 1920;
constexpr int32_t ArenaHeight = 1080;
struct Population {
    int32_t players;
    int ticks;  // measured ticks, the same for both engines
};
const Population Populations[] = {{100, 2000}, {1000, 400}, {3000, 100}, {10000, 20}};

struct Stretch {
    const char* name;
    int after;  // ticks run before the measured ones
};
// Bombs explode 150 ticks after they are dropped.
const Stretch Stretches[] = {{"walking", 100}, {"blasts", 150}};

// A world as plain copies of its records, oldest first.
struct SavedWorld {
    std::vector<Player> players;
    std::vector<Bomb> bombs;
    std::vector<Flame> flames;
    std::vector<Wall> walls;
    WorldState counters;
    uint32_t generator;
};

template <typename Record>
void SaveList(const Record* head, std::vector<Record>& out) {
    for (const Record* r = head; r != nullptr; r = r->next) out.push_back(*r);
    std::reverse(out.begin(), out.end());
}

int32_t StoredNothing(const char*, int32_t fallback, void*) { return fallback; }

void UseSettings(int32_t players) {
    FillSettings(ArenaWidth, ArenaHeight, StoredNothing, nullptr);
    Settings.StartPlayers = Settings.MaxPlayers = Settings.SkinPlayers = players;
    MeasureArena(0, 0, ArenaWidth, ArenaHeight);
}

const SavedWorld& WarmWorld(int32_t players, int ticks) {
    static std::map<std::pair<int32_t, int>, SavedWorld> saved;
    auto found = saved.find({players, ticks});
    if (found != saved.end()) return found->second;
    UseSettings(players);
    GameRandom.Seed(1);
    ResetWorld();
    for (int i = 0; i < ticks; ++i) SimulateTick();
    SavedWorld& world = saved[{players, ticks}];
    SaveList(World.players, world.players);
    SaveList(World.bombs, world.bombs);
    SaveList(World.flames, world.flames);
    SaveList(World.walls, world.walls);
    world.counters = World;
    world.generator = GameRandom.state;
    return world;
}

// Rebuilds a saved world through an engine's own Spawn operations, so that
// its indexes file every record, then copies the stated fields.
template <typename Engine>
void Restore(const SavedWorld& saved) {
    Settings.StartPlayers = 0;
    Engine::Reset();
    Settings.StartPlayers = saved.counters.TotalAlive;
    for (const Player& p : saved.players) {
        Player* copy = Engine::SpawnPlayer(p.skin);
        copy->x = p.x;
        copy->y = p.y;
        copy->frameBase = p.frameBase;
        copy->walkPhase = p.walkPhase;
        copy->walkTimer = p.walkTimer;
        copy->dx = p.dx;
        copy->dy = p.dy;
        copy->stepsLeft = p.stepsLeft;
        copy->power = p.power;
        copy->fertileAt = p.fertileAt;
        copy->dying = p.dying;
    }
    for (const Bomb& b : saved.bombs) {
        Bomb* copy = Engine::SpawnBomb();
        copy->x = b.x;
        copy->y = b.y;
        copy->frame = b.frame;
        copy->frameTimer = b.frameTimer;
        copy->range = b.range;
        copy->explodeAt = b.explodeAt;
    }
    for (const Flame& f : saved.flames) {
        Flame* copy = Engine::SpawnFlame();
        copy->x = f.x;
        copy->y = f.y;
        copy->shapeBase = f.shapeBase;
        copy->step = f.step;
        copy->stepTimer = f.stepTimer;
        copy->expired = f.expired;
    }
    for (const Wall& w : saved.walls) {
        Wall* copy = Engine::SpawnWall();
        copy->x = w.x;
        copy->y = w.y;
        copy->frame = w.frame;
        copy->frameTimer = w.frameTimer;
        copy->crumbleAt = w.crumbleAt;
        copy->crumbling = w.crumbling;
    }
    WorldState& world = Engine::World();
    world.SimTime = saved.counters.SimTime;
    world.StartTime = saved.counters.StartTime;
    world.TotalAlive = saved.counters.TotalAlive;
    world.TotalDeaths = saved.counters.TotalDeaths;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        world.AliveBySkin[skin] = saved.counters.AliveBySkin[skin];
        world.DeathsBySkin[skin] = saved.counters.DeathsBySkin[skin];
    }
    Engine::Random().state = saved.generator;
}

struct IndexedEngine {
    static constexpr const char* Name = "indexed";
    static void Reset() { ResetWorld(); }
    static Player* SpawnPlayer(int32_t skin) { return ::SpawnPlayer(skin); }
    static Bomb* SpawnBomb() { return ::SpawnBomb(); }
    static Flame* SpawnFlame() { return ::SpawnFlame(); }
    static Wall* SpawnWall() { return ::SpawnWall(); }
    static WorldState& World() { return ::World; }
    static GameRandomGenerator& Random() { return GameRandom; }
    static void Tick() { SimulateTick(); }
};

struct ReferenceEngine {
    static constexpr const char* Name = "reference";
    static void Reset() { reference::ResetWorld(); }
    static Player* SpawnPlayer(int32_t skin) { return reference::SpawnPlayer(skin); }
    static Bomb* SpawnBomb() { return reference::SpawnBomb(); }
    static Flame* SpawnFlame() { return reference::SpawnFlame(); }
    static Wall* SpawnWall() { return reference::SpawnWall(); }
    static WorldState& World() { return reference::World; }
    static GameRandomGenerator& Random() { return reference::GameRandom; }
    static void Tick() { reference::SimulateTick(); }
};

template <typename Engine>
void TickBenchmark(benchmark::State& state, int32_t players, int after) {
    const SavedWorld& saved = WarmWorld(players, after);
    UseSettings(players);
    Restore<Engine>(saved);
    int64_t alive = 0;
    // Microseconds: one tick of a stretch can lay most of its flames. The
    // first tick after the restore, which also sizes the engine's buffers and
    // meets cold caches, is left out.
    double slowest = 0;
    bool first = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Engine::Tick();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        if (!first) slowest = std::max(slowest, took.count());
        first = false;
        alive += Engine::World().TotalAlive;
    }
    state.counters["players"] =
        static_cast<double>(alive) / static_cast<double>(state.iterations());
    state.counters["slowest_us"] = slowest;
    Settings.StartPlayers = 0;
    Engine::Reset();
}

template <typename Engine>
std::string Name(const Population& population, const Stretch& stretch) {
    return std::string("SimulateTick/") + Engine::Name + "/" + std::to_string(population.players) +
           "/" + stretch.name;
}

// What Google Benchmark appends to a name registered as below.
std::string Suffix(const Population& population) {
    return "/iterations:" + std::to_string(population.ticks) + "/real_time";
}

// The console table, then each population's two costs, their ratio and the
// indexed engine's slowest tick.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            double microseconds = run.GetAdjustedRealTime() /
                                  benchmark::GetTimeUnitMultiplier(run.time_unit) *
                                  benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond);
            costs_[run.benchmark_name()] = microseconds;
            auto slowest = run.counters.find("slowest_us");
            if (slowest != run.counters.end()) slowest_[run.benchmark_name()] = slowest->second;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%8s %8s %16s %18s %8s %22s\n", "players", "stretch", "indexed us/tick",
                    "reference us/tick", "ratio", "indexed slowest tick us");
        for (const Population& population : Populations) {
            for (const Stretch& stretch : Stretches) {
                auto indexed =
                    costs_.find(Name<IndexedEngine>(population, stretch) + Suffix(population));
                auto model =
                    costs_.find(Name<ReferenceEngine>(population, stretch) + Suffix(population));
                if (indexed == costs_.end() || model == costs_.end()) continue;
                std::printf("%8d %8s %16.1f %18.1f %8.1f %22.1f\n", population.players,
                            stretch.name, indexed->second, model->second,
                            model->second / indexed->second, slowest_[indexed->first]);
            }
        }
        std::fflush(stdout);
    }

  private:
    std::map<std::string, double> costs_;
    std::map<std::string, double> slowest_;
};

template <typename Engine>
void Register(const Population& population, const Stretch& stretch) {
    benchmark::RegisterBenchmark(Name<Engine>(population, stretch).c_str(), TickBenchmark<Engine>,
                                 population.players, stretch.after)
        ->Iterations(population.ticks)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Population& population : Populations) {
        for (const Stretch& stretch : Stretches) {
            Register<IndexedEngine>(population, stretch);
            Register<ReferenceEngine>(population, stretch);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
