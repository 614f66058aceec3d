#include "shell/portable/program_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "render/portable/display_scale.h"
#include "render/portable/info_panel.h"
#include "sim/clock.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/settings.h"
#include "sim/world.h"

const char ProgramUsage[] =
    "usage: zorbek [options]\n"
    "  -window              draw in a window of its own (the default)\n"
    "  -fullscreen          a window of its own covering the screen\n"
    "  -root                draw in the window the screen-saver daemon names\n"
    "  -window-id ID        draw in the existing window ID (decimal or 0x hex)\n"
    "  -start-players N     players at the start, 1 to 10000\n"
    "  -skin-players N      breeding stops at N living players of a skin, 1 to 10000\n"
    "  -max-players N       breeding stops at N living players, 1 to 10000\n"
    "  -auto-restart        start afresh when fewer than two skins live (the default)\n"
    "  -no-auto-restart     run on to the end\n"
    "  -skins LIST          the skins to use, numbers 1 to 9 with commas: 1,4,7\n"
    "  -player-spawn N      breeding rate, up to 100\n"
    "  -bomb-spawn N        bombs per thousand meetings of different skins, up to 100\n"
    "  -wall-spawn N        percent of deaths that leave walls, up to 100\n"
    "  -seed N              seed of the random source, for a run that repeats\n"
    "  -fps                 show the frames per second in a corner\n"
    "  -scale N             each arena pixel N x N screen pixels (default: from Xft.dpi)\n"
    "  -help                this text\n"
    "Counts out of range take their defaults for the size of the window.\n";

namespace {

// Indices into SettingKeys.
enum SettingIndex {
    StartPlayersIndex,
    SkinPlayersIndex,
    MaxPlayersIndex,
    DoRestartIndex,
    SkinSelectIndex,
    PlayerSpawnIndex,
    BombSpawnIndex,
    WallSpawnIndex,
    NoSetting = -1,  // of the options that give no setting
};
static_assert(WallSpawnIndex + 1 == SettingCount, "one index per stored key");

constexpr int32_t FirstSkinNumber = 1;  // skins are numbered from 1, as the dialog lists them

// A whole decimal number with an optional sign. One beyond 32 bits is pulled
// to the nearer bound, which every setting's rule treats as the value itself.
bool ParseSettingNumber(const char* text, int32_t& value) {
    if (*text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(text, &end, 10);
    if (*end != '\0' || end == text || text[0] == ' ' || text[0] == '\t') return false;
    if (errno == ERANGE || read > INT32_MAX)
        value = read < 0 ? INT32_MIN : INT32_MAX;
    else if (read < INT32_MIN)
        value = INT32_MIN;
    else
        value = static_cast<int32_t>(read);
    return true;
}

// Numbers with commas between them; each number n from 1 to 32 sets bit n - 1,
// others set nothing. Only bits 0 to 8 count as skins.
bool ParseSkinList(const char* text, int32_t& mask) {
    uint32_t bits = 0;
    const char* at = text;
    for (;;) {
        const char* comma = std::strchr(at, ',');
        const std::string item = comma ? std::string(at, comma) : std::string(at);
        int32_t number = 0;
        if (!ParseSettingNumber(item.c_str(), number)) return false;
        const int32_t bit = number - FirstSkinNumber;
        if (bit >= 0 && bit < 32) bits |= 1u << bit;
        if (!comma) break;
        at = comma + 1;
    }
    mask = static_cast<int32_t>(bits);
    return true;
}

// An unsigned 32-bit number in `base` (0: decimal, or hex after 0x).
bool ParseUnsigned(const char* text, int base, uint32_t& number) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long read = std::strtoull(text, &end, base);
    if (*end != '\0' || errno == ERANGE || read > UINT32_MAX) return false;
    number = static_cast<uint32_t>(read);
    return true;
}

void GiveSetting(ProgramOptions& options, SettingIndex setting, int32_t value) {
    options.settingGiven[setting] = true;
    options.settingValue[setting] = value;
}

struct OptionRow;

// What one option does to the options: `value` is the word after it, null for
// an option that takes none. False when that word is not a number.
typedef bool (*OptionAction)(const OptionRow& row, const char* value, ProgramOptions& options);

struct OptionRow {
    const char* name;
    const char* alias;  // another name of the same option, or null
    bool takesValue;
    OptionAction act;
    SettingIndex setting;  // the setting it gives, or NoSetting
};

constexpr bool TakesValue = true;
constexpr bool NoValue = false;

bool ChooseDesktopWindow(const OptionRow&, const char*, ProgramOptions& options) {
    options.place = DrawingPlace::DesktopWindow;
    return true;
}

bool ChooseFullScreen(const OptionRow&, const char*, ProgramOptions& options) {
    options.place = DrawingPlace::FullScreen;
    return true;
}

bool ChooseDaemonWindow(const OptionRow&, const char*, ProgramOptions& options) {
    options.place = DrawingPlace::DaemonWindow;
    return true;
}

// The id as the daemon writes it: 0x hex, or decimal.
bool ChooseGivenWindow(const OptionRow&, const char* value, ProgramOptions& options) {
    if (!ParseUnsigned(value, 0, options.windowId)) return false;
    options.place = DrawingPlace::GivenWindow;
    return true;
}

bool GiveSettingNumber(const OptionRow& row, const char* value, ProgramOptions& options) {
    int32_t number = 0;
    if (!ParseSettingNumber(value, number)) return false;
    GiveSetting(options, row.setting, number);
    return true;
}

bool GiveSkinList(const OptionRow& row, const char* value, ProgramOptions& options) {
    int32_t mask = 0;
    if (!ParseSkinList(value, mask)) return false;
    GiveSetting(options, row.setting, mask);
    return true;
}

bool RestartAutomatically(const OptionRow& row, const char*, ProgramOptions& options) {
    GiveSetting(options, row.setting, 1);
    return true;
}

bool RunToTheEnd(const OptionRow& row, const char*, ProgramOptions& options) {
    GiveSetting(options, row.setting, 0);
    return true;
}

bool GiveSeed(const OptionRow&, const char* value, ProgramOptions& options) {
    options.seedGiven = ParseUnsigned(value, 10, options.seed);
    return options.seedGiven;
}

bool GiveTestTicks(const OptionRow&, const char* value, ProgramOptions& options) {
    options.testTicksGiven = ParseUnsigned(value, 10, options.testTicks);
    return options.testTicksGiven;
}

bool GiveScale(const OptionRow&, const char* value, ProgramOptions& options) {
    options.scaleGiven = ParseUnsigned(value, 10, options.scale);
    return options.scaleGiven;
}

bool ShowFramesPerSecond(const OptionRow&, const char*, ProgramOptions& options) {
    options.showFramesPerSecond = true;
    return true;
}

bool AskHelp(const OptionRow&, const char*, ProgramOptions& options) {
    options.helpAsked = true;
    return true;
}

// One row an option, in the order of the usage, which leaves out -test-ticks.
const OptionRow OptionRows[] = {
    {"window", nullptr, NoValue, ChooseDesktopWindow, NoSetting},
    {"fullscreen", nullptr, NoValue, ChooseFullScreen, NoSetting},
    {"root", nullptr, NoValue, ChooseDaemonWindow, NoSetting},
    {"window-id", nullptr, TakesValue, ChooseGivenWindow, NoSetting},
    {"start-players", nullptr, TakesValue, GiveSettingNumber, StartPlayersIndex},
    {"skin-players", nullptr, TakesValue, GiveSettingNumber, SkinPlayersIndex},
    {"max-players", nullptr, TakesValue, GiveSettingNumber, MaxPlayersIndex},
    {"auto-restart", nullptr, NoValue, RestartAutomatically, DoRestartIndex},
    {"no-auto-restart", nullptr, NoValue, RunToTheEnd, DoRestartIndex},
    {"skins", nullptr, TakesValue, GiveSkinList, SkinSelectIndex},
    {"player-spawn", nullptr, TakesValue, GiveSettingNumber, PlayerSpawnIndex},
    {"bomb-spawn", nullptr, TakesValue, GiveSettingNumber, BombSpawnIndex},
    {"wall-spawn", nullptr, TakesValue, GiveSettingNumber, WallSpawnIndex},
    {"seed", nullptr, TakesValue, GiveSeed, NoSetting},
    {"fps", nullptr, NoValue, ShowFramesPerSecond, NoSetting},
    {"scale", nullptr, TakesValue, GiveScale, NoSetting},
    {"help", "h", NoValue, AskHelp, NoSetting},
    {"test-ticks", nullptr, TakesValue, GiveTestTicks, NoSetting},
};

// The row of the option `name` (without its dashes), or null for no option.
const OptionRow* FindOption(const char* name) {
    for (const OptionRow& row : OptionRows) {
        if (std::strcmp(name, row.name) == 0 || (row.alias && std::strcmp(name, row.alias) == 0))
            return &row;
    }
    return nullptr;
}

int32_t ReadGivenSetting(const char* key, int32_t fallback, void* context) {
    const ProgramOptions& options = *static_cast<const ProgramOptions*>(context);
    for (int i = 0; i < SettingCount; ++i) {
        if (std::strcmp(SettingKeys[i], key) == 0 && options.settingGiven[i])
            return options.settingValue[i];
    }
    return fallback;
}

}  // namespace

bool ParseProgramOptions(int argc, const char* const* argv, ProgramOptions& options,
                         std::string& error) {
    options = ProgramOptions{};
    for (int i = 1; i < argc; ++i) {
        const char* given = argv[i];
        if (given[0] != '-') {
            error = std::string("unexpected argument \"") + given + "\"";
            return false;
        }
        const OptionRow* row = FindOption(given + (given[1] == '-' ? 2 : 1));
        if (!row) {
            error = std::string("unknown option ") + given;
            return false;
        }
        // The word after an option that takes one, even one starting with a dash.
        const char* value = nullptr;
        if (row->takesValue) {
            if (i + 1 == argc) {
                error = std::string("option ") + given + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (!row->act(*row, value, options)) {
            error = std::string("option ") + given + ": \"" + value + "\" is not a number";
            return false;
        }
    }
    return true;
}

void FillProgramSettings(const ProgramOptions& options, int32_t width, int32_t height) {
    FillSettings(width, height, ReadGivenSetting, const_cast<ProgramOptions*>(&options));
}

int32_t ProgramDisplayScale(const ProgramOptions& options, int32_t desktopDpi) {
    if (!options.scaleGiven) return DisplayScaleOf(desktopDpi);
    return options.scale < 1                  ? 1
           : options.scale > MostDisplayScale ? MostDisplayScale
                                              : static_cast<int32_t>(options.scale);
}

void SeedProgramRandom(const ProgramOptions& options) {
    GameRandom.Seed(options.seedGiven ? options.seed : static_cast<uint32_t>(WallClockSeconds()));
}

void StartProgramArena(const ProgramOptions& options, int32_t width, int32_t height) {
    FillProgramSettings(options, width, height);
    MeasureArena(0, 0, width, height);
    RestartInfoPanel();
    ResetWorld();
}
