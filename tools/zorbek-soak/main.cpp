// zorbek-soak: runs the saver's simulation for a long time over many seeds,
// arena sizes and settings, and checks the World's invariants after every
// tick (tests/sim/world_invariants.h): lists and spatial indexes agree,
// counters match, every record lies within its bounds, no record leaked.
//
//   zorbek-soak [--ticks N] [--seed S] [--from-run K] [--runs R]
//
// The long soak, a few hours on one core (from 2,500 to 10,000 ticks a
// second, the checks included, depending on the runs drawn):
//
//   build/native/tools/zorbek-soak/zorbek-soak --ticks 20000000
//
// The native tests run a short one (test sim_soak, label soak). The runs
// follow one another until N ticks are soaked (default 400,000). The first
// runs are set pieces: the crowded 4K desktop, an arena too small to walk
// in, a desktop whose SkinPlayers default is below 1, rates 0 and 100; the
// others take their arena and settings from a generator seeded with S
// (default 1) and the run's number: stored texts as a user or a damaged file
// may give them, garbage included, read through the settings rules as the
// saver reads its file. Every other run starts shortly before SimTime is
// rebased (sim/tick.h) and crosses it unless it is crowded enough to end
// first. Run K of seed S is the same in every
// soak, so a fault, reported with its run and tick, is replayed alone with
// --seed S --from-run K --runs 1.
//
// Prints the figures at the end: ticks soaked, runs, peak population,
// rebases crossed, deaths counted, ticks per second (invariant checks
// included). Exit status 1 on the
// first fault, 2 on bad arguments.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/portable/info_panel.h"
#include "shell/portable/settings_portable.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/settings.h"
#include "sim/tick.h"
#include "sim/world.h"
#include "world_invariants.h"

namespace {

constexpr uint64_t DefaultSoakTicks = 400000;

// A run ends after RunTicksMost ticks, or once it has done RunWork, but not
// before RunTicksLeast ticks, so that a crowded arena gets as much time as a
// sparse one. A tick's work is about its players' turns and meetings: each
// player, and per player the others within its reach, which grow with the
// density (MeetingArea pixels around each).
constexpr uint64_t RunTicksLeast = 200;
constexpr uint64_t RunTicksMost = 50000;
constexpr uint64_t RunWork = 40000000;
constexpr uint64_t MeetingArea = 40 * 40;
// A crossing run starts this many ticks before the rebase, plus a draw
// below the same.
constexpr int32_t RebaseLeadIn = 1000;

struct Desktop {
    int32_t left, top, width, height;
};

// From an arena too small to walk in to two 4K screens, and virtual screens
// with monitors left of or above the primary one (negative origins).
const Desktop Desktops[] = {
    {0, 0, 40, 30},         {0, 0, 46, 46},         {0, 0, 47, 60},         {0, 0, 60, 40},
    {0, 0, 100, 100},       {0, 0, 170, 157},       {0, 0, 200, 150},       {0, 0, 320, 240},
    {0, 0, 640, 480},       {0, 0, 800, 600},       {0, 0, 1024, 768},      {0, 0, 1366, 768},
    {0, 0, 1920, 1080},     {0, 0, 2560, 1440},     {0, 0, 3840, 2160},     {0, 0, 7680, 2160},
    {-1920, 0, 3840, 1080}, {-200, -120, 460, 320}, {0, -1080, 1920, 2160},
};

// Stored texts for each key, in the order of SettingKeys; "" is a key
// with no value, which gives the default.
const char* const StartPlayersTexts[] = {"",    "1",     "2",    "5",           "40",
                                         "300", "1000",  "3000", "10000",       "0",
                                         "-7",  "10001", "abc",  "99999999999", " 12"};
const char* const SkinPlayersTexts[] = {"",  "1",  "2",     "10", "300",        "10000",
                                        "0", "-1", "10001", "x",  "-2147483648"};
const char* const MaxPlayersTexts[] = {"", "1", "3", "100", "1000", "10000", "0", "-5", "20000"};
const char* const DoRestartTexts[] = {"", "0", "1", "5", "-1", "zz"};
const char* const SkinSelectTexts[] = {"",  "3",   "73", "511",  "257",       "0",
                                       "4", "512", "-1", "1023", "4294967295"};
const char* const RateTexts[] = {"",    "0",  "1",    "25",          "50", "100",
                                 "101", "-1", "-100", "-2147483648", "q"};

struct TextChoices {
    const char* const* texts;
    size_t count;
};

template <size_t N>
constexpr TextChoices Choices(const char* const (&texts)[N]) {
    return TextChoices{texts, N};
}

const TextChoices SettingChoices[8] = {
    Choices(StartPlayersTexts), Choices(SkinPlayersTexts), Choices(MaxPlayersTexts),
    Choices(DoRestartTexts),    Choices(SkinSelectTexts),  Choices(RateTexts),
    Choices(RateTexts),         Choices(RateTexts),
};

// The set pieces, the first runs of every soak: a desktop and the stored
// texts of the eight keys (nullptr: not stored).
struct SetPiece {
    Desktop desktop;
    const char* stored[8];
};

const SetPiece SetPieces[] = {
    // The crowded 4K desktop, breeding at the limit of the settings.
    {{0, 0, 3840, 2160}, {"10000", "10000", "10000", "1", "511", "100", "25", "50"}},
    // Too small to walk in: every player stands where it spawned.
    {{0, 0, 40, 30}, {"8", nullptr, nullptr, "0", nullptr, "100", "100", "100"}},
    // A desktop of fewer than 27,000 pixels: SkinPlayers' default is 0 and
    // below, no skin ever breeds.
    {{0, 0, 170, 157}, {"60", nullptr, "300", nullptr, nullptr, "100", "100", "100"}},
    {{0, 0, 100, 100}, {"40", nullptr, nullptr, "0", "511", "100", "100", "100"}},
    // Rates 0: players only walk; rates 100: everything happens at once.
    {{0, 0, 1920, 1080}, {"10000", nullptr, "10000", "0", nullptr, "0", "0", "0"}},
    {{0, 0, 640, 480}, {"3000", "3000", "10000", "1", "73", "100", "100", "100"}},
};
constexpr uint64_t SetPieceCount = sizeof SetPieces / sizeof SetPieces[0];

// The soak's own generator, apart from GameRandom, whose draws are part of
// the run.
uint64_t Mix(uint64_t v) {
    v += 0x9E3779B97F4A7C15u;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9u;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBu;
    return v ^ (v >> 31);
}

struct RunPlan {
    uint64_t number;
    Desktop desktop;
    ProfileSection stored;
    uint32_t seed;
    int32_t startTime;  // SimTime at the run's start
};

RunPlan PlanRun(uint64_t soakSeed, uint64_t number) {
    uint64_t state = Mix(soakSeed * 0x100000001B3u + number);
    auto draw = [&state](uint64_t below) {
        state = Mix(state);
        return state % below;
    };
    RunPlan plan;
    plan.number = number;
    if (number < SetPieceCount) {
        const SetPiece& piece = SetPieces[number];
        plan.desktop = piece.desktop;
        for (int key = 0; key < 8; ++key) {
            if (piece.stored[key] != nullptr)
                SetProfileValue(plan.stored, SettingKeys[key], piece.stored[key]);
        }
    } else {
        plan.desktop = Desktops[draw(sizeof Desktops / sizeof Desktops[0])];
        for (int key = 0; key < 8; ++key) {
            // Half the keys stored, the others left to their defaults.
            if (draw(2) == 0) continue;
            const TextChoices& choices = SettingChoices[key];
            SetProfileValue(plan.stored, SettingKeys[key], choices.texts[draw(choices.count)]);
        }
    }
    plan.seed = static_cast<uint32_t>(draw(uint64_t(1) << 32));
    plan.startTime = number % 2 == 1
                         ? SimTimeRebaseAt - RebaseLeadIn - static_cast<int32_t>(draw(RebaseLeadIn))
                         : static_cast<int32_t>(draw(1000000));
    return plan;
}

std::string DescribePlan(const RunPlan& plan) {
    std::string text = "run " + std::to_string(plan.number) + " (seed " +
                       std::to_string(plan.seed) + ", arena " + std::to_string(plan.desktop.width) +
                       "x" + std::to_string(plan.desktop.height) + " at " +
                       std::to_string(plan.desktop.left) + "," + std::to_string(plan.desktop.top) +
                       ", SimTime from " + std::to_string(plan.startTime) + ", stored";
    if (plan.stored.empty()) text += " nothing";
    for (int key = 0; key < 8; ++key) {
        if (const std::string* value = FindProfileValue(plan.stored, SettingKeys[key]))
            text += std::string(" ") + SettingKeys[key] + "='" + *value + "'";
    }
    return text + ")";
}

struct SoakFigures {
    uint64_t ticks = 0;
    uint64_t runs = 0;
    int32_t peakPopulation = 0;
    uint64_t peakRun = 0;
    uint64_t rebases = 0;
    int64_t deaths = 0;
};

// Runs one planned run of up to `budget` ticks; false on a fault.
bool SoakRun(const RunPlan& plan, uint64_t budget, SoakFigures& figures) {
    const Desktop& d = plan.desktop;
    // As the full-screen saver: the settings for the desktop, the arena the
    // virtual screen.
    FillSettings(d.width, d.height, ReadProfileSetting, const_cast<ProfileSection*>(&plan.stored));
    MeasureArena(d.left, d.top, d.left + d.width, d.top + d.height);
    World.SimTime = plan.startTime;
    GameRandom.Seed(plan.seed);
    InitInfoPanel();
    ResetWorld();
    uint64_t work = 0;
    const uint64_t area = static_cast<uint64_t>(d.width) * static_cast<uint64_t>(d.height);
    for (uint64_t tick = 1; tick <= budget; ++tick) {
        if (tick > RunTicksMost || (tick > RunTicksLeast && work >= RunWork)) break;
        const int32_t before = World.SimTime;
        const int64_t deaths = World.TotalDeaths;
        SimulateTick();
        MoveInfoPanel();
        figures.ticks += 1;
        const uint64_t alive = static_cast<uint64_t>(World.TotalAlive);
        work += alive * (1 + alive * MeetingArea / area);
        if (World.SimTime < before) figures.rebases += 1;
        // A restart at the end of the tick clears the counts; the deaths of
        // that tick are then left out of the figures.
        if (World.TotalDeaths >= deaths) figures.deaths += World.TotalDeaths - deaths;
        if (World.TotalAlive > figures.peakPopulation) {
            figures.peakPopulation = World.TotalAlive;
            figures.peakRun = plan.number;
        }
        std::string fault = WorldInvariantFault();
        if (!fault.empty()) {
            std::fprintf(stderr, "zorbek-soak: %s, tick %llu: %s\n", DescribePlan(plan).c_str(),
                         static_cast<unsigned long long>(tick), fault.c_str());
            return false;
        }
    }
    figures.runs += 1;
    return true;
}

bool ParseCount(const char* text, uint64_t& value) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t soakTicks = DefaultSoakTicks;
    uint64_t soakSeed = 1;
    uint64_t firstRun = 0;
    uint64_t runLimit = UINT64_MAX;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        uint64_t* target = option == "--ticks"      ? &soakTicks
                           : option == "--seed"     ? &soakSeed
                           : option == "--from-run" ? &firstRun
                           : option == "--runs"     ? &runLimit
                                                    : nullptr;
        if (target == nullptr || i + 1 >= argc || !ParseCount(argv[i + 1], *target)) {
            std::fprintf(stderr,
                         "usage: zorbek-soak [--ticks N] [--seed S] [--from-run K] [--runs R]\n");
            return 2;
        }
        ++i;
    }

    SoakFigures figures;
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t number = firstRun; figures.ticks < soakTicks && figures.runs < runLimit;
         ++number) {
        if (!SoakRun(PlanRun(soakSeed, number), soakTicks - figures.ticks, figures)) return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("zorbek-soak: every invariant held after every tick\n");
    std::printf("  ticks soaked      %llu\n", static_cast<unsigned long long>(figures.ticks));
    std::printf("  runs              %llu, one seed each (runs %llu to %llu of seed %llu)\n",
                static_cast<unsigned long long>(figures.runs),
                static_cast<unsigned long long>(firstRun),
                static_cast<unsigned long long>(firstRun + figures.runs - 1),
                static_cast<unsigned long long>(soakSeed));
    std::printf("  peak population   %d (run %llu)\n", figures.peakPopulation,
                static_cast<unsigned long long>(figures.peakRun));
    std::printf("  rebases crossed   %llu\n", static_cast<unsigned long long>(figures.rebases));
    std::printf("  deaths counted    %lld\n", static_cast<long long>(figures.deaths));
    std::printf("  ticks per second  %.0f (%.1f seconds)\n",
                seconds > 0 ? static_cast<double>(figures.ticks) / seconds : 0.0, seconds);
    return 0;
}
