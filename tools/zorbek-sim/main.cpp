// zorbek-sim: runs the saver's simulation without a window, exactly as the
// full-screen saver does, to replay, inspect and benchmark a run.
//
// Usage: see UsageText (zorbek-sim --help prints it). Bad arguments end it
// with one line on stderr and exit status 2.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "render/portable/info_panel.h"
#include "shell/portable/settings_portable.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/settings.h"
#include "sim/tick.h"
#include "sim/world.h"

namespace {

const char SettingsSectionName[] = "ScreenSaver.Zorbek";

// The limits and defaults in this text are typed by hand. A change to LargestArenaSide or to a
// default in RunOptions has to be repeated here.
const char UsageText[] =
    "usage: zorbek-sim [--size WxH] [--seed N] [--ticks T] [--ini FILE]\n"
    "                  [--set Key=Value]... [--dump] [--dump-every K] [--rate] [--help]\n"
    "Runs the saver's simulation without a window, as the full-screen saver does.\n"
    "  --size WxH       desktop size in pixels, each side 1 to 32768 (default 1024x768)\n"
    "  --seed N         seed of the random source, 0 to 4294967295 (default 1)\n"
    "  --ticks T        ticks to run (default 0)\n"
    "  --ini FILE       settings file, read as the saver reads zorbek.ini\n"
    "  --set Key=Value  a stored setting, as a line of the file; later ones win\n"
    "  --dump           print the whole state after the run\n"
    "  --dump-every K   print it after every K-th tick too\n"
    "  --rate           one line on stderr: \"zorbek-sim: T ticks in S seconds, R ticks per\n"
    "                   second\", timing the ticks without the dumps\n"
    "  --help           print this and exit\n"
    "Without --dump or --dump-every only the final line \"tick T rng R\" is printed.\n";

// Eight 4K screens side by side and as many stacked. The default player count
// grows with the area: far beyond this, spawning them takes minutes, and near
// the 32-bit limit more memory than a machine has.
constexpr uint64_t LargestArenaSide = 32768;

// The initial values are what a run uses when an option is absent: ParseArguments writes only the
// fields whose options it meets. When an option is repeated the last one stands, except --set,
// whose entries are all kept.
struct RunOptions {
    int32_t width = 1024;
    int32_t height = 768;
    uint32_t seed = 1;
    uint64_t ticks = 0;
    std::string iniPath;
    std::vector<std::pair<std::string, std::string>> assignments;  // --set, in order
    bool dump = false;
    uint64_t dumpEvery = 0;  // 0: no periodic dump
    bool rate = false;
    bool help = false;
};

// Plain decimal digits only, no sign, at most `largest`.
bool ParseDecimal(const char* text, uint64_t largest, uint64_t& value) {
    // Without this test an empty text would skip the loop and pass as 0, so "x768" would reach
    // ParseSize as a width of 0 rather than as no number.
    if (*text == '\0') return false;
    value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        uint64_t digit = static_cast<uint64_t>(*c - '0');
        // Tests for overflow before multiplying, so value never wraps. With largest 4294967295 and
        // value 429496729, a next digit 5 gives a bound of 429496729 and passes, while 6 gives
        // 429496728 and is refused. The subtraction needs largest to be at least 9. After a
        // refusal value holds the digits read so far, so callers use it only on true.
        if (value > (largest - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// Splits at the first lower-case x. A second one, as in "10x20x30", lands in the height text,
// where ParseDecimal refuses it. The outputs are written only once both sides have passed.
bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
    size_t cross = text.find('x');
    if (cross == std::string::npos) return false;
    uint64_t w = 0;
    uint64_t h = 0;
    // The INT32_MAX bound keeps the casts below exact. The tighter LargestArenaSide limit is left
    // to ParseArguments, which reports it with a message of its own.
    if (!ParseDecimal(text.substr(0, cross).c_str(), INT32_MAX, w)) return false;
    if (!ParseDecimal(text.substr(cross + 1).c_str(), INT32_MAX, h)) return false;
    if (w == 0 || h == 0) return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

bool IsSettingKey(const std::string& key) {
    for (const char* known : SettingKeys) {
        if (SameProfileName(key, known)) return true;
    }
    return false;
}

// Fills `options` or returns false with a one-line message in `error`.
bool ParseArguments(int argc, char** argv, RunOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--dump") {
            options.dump = true;
            continue;
        }
        if (option == "--rate") {
            options.rate = true;
            continue;
        }
        if (option == "--help") {
            options.help = true;
            // Arguments after --help are not looked at, but a bad one before it has already ended
            // the parse with an error.
            return true;
        }
        // The final else of the chain below takes whatever is left as --set. An option added to
        // this list therefore needs its own branch there too.
        bool takesValue = option == "--size" || option == "--seed" || option == "--ticks" ||
                          option == "--ini" || option == "--set" || option == "--dump-every";
        if (!takesValue) {
            error = option.compare(0, 1, "-") == 0 ? "unknown option '" + option + "'"
                                                   : "unexpected argument '" + option + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = "missing value for " + option;
            return false;
        }
        // The next argument is taken as the value even if it starts with a dash: "--ini --dump"
        // names a file called --dump. Advancing i keeps the loop from reading the value as an
        // option.
        std::string value = argv[++i];
        uint64_t number = 0;
        if (option == "--size") {
            if (!ParseSize(value, options.width, options.height)) {
                error = "malformed size '" + value +
                        "' for --size (expected WxH, positive decimal integers)";
                return false;
            }
            if (static_cast<uint64_t>(options.width) > LargestArenaSide ||
                static_cast<uint64_t>(options.height) > LargestArenaSide) {
                error = "size '" + value + "' too large for --size (each side at most " +
                        std::to_string(LargestArenaSide) + ")";
                return false;
            }
        } else if (option == "--seed") {
            if (!ParseDecimal(value.c_str(), UINT32_MAX, number)) {
                error = "malformed number '" + value + "' for --seed (expected 0 to 4294967295)";
                return false;
            }
            options.seed = static_cast<uint32_t>(number);
        } else if (option == "--ticks") {
            if (!ParseDecimal(value.c_str(), UINT64_MAX, number)) {
                error = "malformed number '" + value +
                        "' for --ticks (expected a non-negative integer)";
                return false;
            }
            options.ticks = number;
        } else if (option == "--dump-every") {
            // Zero is refused because dumpEvery uses 0 for no periodic dump.
            if (!ParseDecimal(value.c_str(), UINT64_MAX, number) || number == 0) {
                error = "malformed number '" + value +
                        "' for --dump-every (expected a positive integer)";
                return false;
            }
            options.dumpEvery = number;
        } else if (option == "--ini") {
            options.iniPath = value;
        } else {
            // Only the first equals sign splits, so the value may contain more of them, and "Key="
            // gives an empty value.
            size_t equals = value.find('=');
            if (equals == std::string::npos) {
                error = "malformed setting '" + value + "' for --set (expected Key=Value)";
                return false;
            }
            std::string key = TrimProfileText(value.substr(0, equals));
            if (!IsSettingKey(key)) {
                error = "unknown settings key '" + key + "' in --set";
                return false;
            }
            // Only collected here. main applies the entries after the settings file is read, so
            // --set wins over --ini wherever the two stand on the command line.
            options.assignments.emplace_back(key, value.substr(equals + 1));
        }
    }
    return true;
}

void AppendNumber(std::string& out, int64_t value) {
    // The longest result is a space, the 20 characters of -9223372036854775808 and the terminating
    // zero, 22 bytes in all.
    char text[24];
    int length = std::snprintf(text, sizeof text, " %lld", static_cast<long long>(value));
    out.append(text, static_cast<size_t>(length));
}

// The braced list converts narrower fields to int64_t, but the language rejects narrowing, so a
// uint64_t field would not compile without a cast.
void AppendLine(std::string& out, const char* tag, std::initializer_list<int64_t> values) {
    out += tag;
    for (int64_t value : values) AppendNumber(out, value);
    out += '\n';
}

// Count is deduced from both the array and the total, so the two must share one integer type,
// while the alive and death counters may differ from each other.
template <typename Count>
void AppendCounts(std::string& out, const char* tag, const Count* bySkin, Count total) {
    out += tag;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) AppendNumber(out, bySkin[skin]);
    out += " total";
    AppendNumber(out, total);
    out += '\n';
}

// Prints World.SimTime, not main's loop counter. SimTime can be set back during a run, so the
// number need not equal --ticks.
void AppendTickLine(std::string& out) {
    out += "tick";
    AppendNumber(out, World.SimTime);
    out += " rng";
    AppendNumber(out, GameRandom.state);
    out += '\n';
}

void WriteOut(const std::string& out) { std::fwrite(out.data(), 1, out.size(), stdout); }

// Builds the whole dump in memory and writes it at once. Records come out in the order of the
// World's linked lists, so a change of list order changes the output even if the records are the
// same, as does reordering the fields below.
void WriteDump() {
    std::string out;
    AppendTickLine(out);
    AppendCounts(out, "alive", World.AliveBySkin, World.TotalAlive);
    AppendCounts(out, "deaths", World.DeathsBySkin, World.TotalDeaths);
    const SettingsRecord& s = Settings;
    AppendLine(out, "settings",
               {s.StartPlayers, s.SkinPlayers, s.MaxPlayers, s.DoRestart,
                static_cast<int32_t>(s.SkinSelect), s.PlayerSpawn, s.BombSpawn, s.WallSpawn,
                s.SkinCount, s.BasePlayers});
    const InfoPanelRecord& panel = InfoPanel;
    AppendLine(out, "panel",
               {panel.x, panel.y, panel.width, panel.height, panel.dx, panel.dy, panel.stepsLeft,
                panel.pauseLeft});
    for (const Player* p = World.players; p != nullptr; p = p->next) {
        AppendLine(out, "player",
                   {p->x, p->y, p->skin, p->frameBase, p->walkPhase, p->walkTimer, p->dx, p->dy,
                    p->stepsLeft, p->power, p->fertileAt, p->dying ? 1 : 0});
    }
    for (const Bomb* b = World.bombs; b != nullptr; b = b->next) {
        AppendLine(out, "bomb", {b->x, b->y, b->frame, b->frameTimer, b->range, b->explodeAt});
    }
    for (const Flame* f = World.flames; f != nullptr; f = f->next) {
        AppendLine(out, "flame",
                   {f->x, f->y, f->shapeBase, f->step, f->stepTimer, f->expired ? 1 : 0});
    }
    for (const Wall* w = World.walls; w != nullptr; w = w->next) {
        AppendLine(out, "wall",
                   {w->x, w->y, w->frame, w->frameTimer, w->crumbleAt, w->crumbling ? 1 : 0});
    }
    // Closes each dump, since --dump-every puts several one after another on stdout.
    out += "end\n";
    WriteOut(out);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The dump is compared byte for byte: no CR before each line feed.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    RunOptions options;
    std::string error;
    ProfileSection stored;
    // The file is read only if the arguments were good, help was not asked for and a path was
    // given. Either failure leaves its text in error, which the one exit below reports.
    if (ParseArguments(argc, argv, options, error) && !options.help && !options.iniPath.empty() &&
        !ReadProfileSection(options.iniPath.c_str(), SettingsSectionName, stored)) {
        error = "cannot read settings file '" + options.iniPath + "'";
    }
    if (!error.empty()) {
        std::fprintf(stderr, "zorbek-sim: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    for (const auto& assignment : options.assignments)
        SetProfileValue(stored, assignment.first, assignment.second);

    // As the full-screen saver: the window is the desktop.
    FillSettings(options.width, options.height, ReadProfileSetting, &stored);
    // Takes the arena's edges, not its size. With the origin at 0,0 the right and bottom edges
    // equal the width and height.
    MeasureArena(0, 0, options.width, options.height);
    // Seeding comes before InitInfoPanel and ResetWorld, so that whatever they draw from
    // GameRandom follows from --seed.
    GameRandom.Seed(options.seed);
    InitInfoPanel();
    ResetWorld();

    // Prevents a second dump of the same state. Ten ticks with --dump-every 5 dump after 5 and 10
    // only; with --dump-every 4 they dump after 4 and 8, then once more after the loop. With no
    // ticks the starting state is dumped.
    bool finalStateShown = false;
    std::chrono::steady_clock::duration ticking{};
    for (uint64_t tick = 1; tick <= options.ticks; ++tick) {
        auto start = std::chrono::steady_clock::now();
        SimulateTick();
        MoveInfoPanel();
        // Adds up only the time of the two calls above, so the dumps stay out of the --rate
        // figure.
        ticking += std::chrono::steady_clock::now() - start;
        finalStateShown = false;
        if (options.dumpEvery != 0 && tick % options.dumpEvery == 0) {
            WriteDump();
            finalStateShown = true;
        }
    }
    if (options.dump || options.dumpEvery != 0) {
        if (!finalStateShown) WriteDump();
    } else {
        std::string out;
        AppendTickLine(out);
        WriteOut(out);
    }
    // Sends the buffered output ahead of the rate line, which keeps their order when stdout and
    // stderr go to the same place.
    std::fflush(stdout);
    if (options.rate) {
        // With --ticks 0 nothing was timed and seconds is 0, so the rate is printed as 0 instead
        // of dividing by it. 5000 ticks in 0.25 seconds print as 20000 ticks per second.
        double seconds = std::chrono::duration<double>(ticking).count();
        std::fprintf(stderr, "zorbek-sim: %llu ticks in %.6f seconds, %.0f ticks per second\n",
                     static_cast<unsigned long long>(options.ticks), seconds,
                     seconds > 0 ? static_cast<double>(options.ticks) / seconds : 0.0);
    }
    return 0;
}
