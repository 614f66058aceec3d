#include "shell/portable/program_options.h"

#include <algorithm>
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
    "  -version             the version\n"
    "Numbers are decimal, or hexadecimal after 0x, with no blanks. Counts of 0 or\n"
    "out of range take their defaults for the size of the window.\n";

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
static_assert(WallSpawnIndex + 1 == StoredSettingCount, "one index per stored key");

constexpr int32_t FirstSkinNumber = 1;  // skins are numbered from 1, as the dialog lists them

// Why a number's text was refused.
enum class NumberFault { None, NotANumber, Negative, TooLarge };

// Magnitudes stop growing here, beyond every 32-bit value, so that no digit
// string overflows.
constexpr uint64_t BeyondAll32Bits = uint64_t{1} << 33;
constexpr unsigned Decimal = 10;
constexpr unsigned Hexadecimal = 16;

// The value of `c` as a digit in `base`, or -1.
int DigitValue(char c, unsigned base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < static_cast<int>(base) ? value : -1;
}

// The one rule for every number of the options and the environment: an
// optional minus, then decimal digits, or 0x (0X) and hex digits; nothing
// else, blanks included. False when `text` is not that.
bool ReadNumberText(const char* text, bool& negative, uint64_t& magnitude) {
    negative = *text == '-';
    if (negative) ++text;
    unsigned base = Decimal;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = Hexadecimal;
        text += 2;
    }
    if (*text == '\0') return false;
    magnitude = 0;
    for (; *text; ++text) {
        const int digit = DigitValue(*text, base);
        if (digit < 0) return false;
        magnitude = std::min(magnitude * base + static_cast<unsigned>(digit), BeyondAll32Bits);
    }
    return true;
}

// A setting's number. One beyond 32 bits is pulled to the nearer bound, which
// every setting's rule treats as the value itself: out of range.
NumberFault ParseSettingNumber(const char* text, int32_t& value) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ReadNumberText(text, negative, magnitude)) return NumberFault::NotANumber;
    const int64_t signedValue =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    value = static_cast<int32_t>(std::clamp<int64_t>(signedValue, INT32_MIN, INT32_MAX));
    return NumberFault::None;
}

// An unsigned 32-bit number: a seed, a count of ticks, a window id.
NumberFault ParseUnsigned(const char* text, uint32_t& number) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ReadNumberText(text, negative, magnitude)) return NumberFault::NotANumber;
    if (negative && magnitude != 0) return NumberFault::Negative;
    if (magnitude > UINT32_MAX) return NumberFault::TooLarge;
    number = static_cast<uint32_t>(magnitude);
    return NumberFault::None;
}

// What was wrong with `text`, for a message; `within` names the whole value
// when `text` is a part of it.
std::string DescribeFault(NumberFault fault, const std::string& text,
                          const char* within = nullptr) {
    std::string subject = "\"" + text + "\"";
    if (within) subject += std::string(" in \"") + within + "\"";
    switch (fault) {
        case NumberFault::Negative:
            return subject + " is negative";
        case NumberFault::TooLarge:
            return subject + " is too large";
        default:
            return subject + " is not a number";
    }
}

// Numbers with commas between them; each number n from 1 to 32 sets bit n - 1,
// others set nothing. Only bits 0 to 8 count as skins. False with the item at
// fault in `problem`.
bool ParseSkinList(const char* text, int32_t& mask, std::string& problem) {
    constexpr int32_t BitsInMask = 32;
    uint32_t bits = 0;
    const char* at = text;
    for (;;) {
        const char* comma = std::strchr(at, ',');
        const std::string item = comma ? std::string(at, comma) : std::string(at);
        int32_t number = 0;
        const NumberFault fault = ParseSettingNumber(item.c_str(), number);
        if (fault != NumberFault::None) {
            problem = DescribeFault(fault, item, text);
            return false;
        }
        // Compared before subtracting: the number may be INT32_MIN.
        if (number >= FirstSkinNumber && number < FirstSkinNumber + BitsInMask)
            bits |= 1u << (number - FirstSkinNumber);
        if (!comma) break;
        at = comma + 1;
    }
    mask = static_cast<int32_t>(bits);
    return true;
}

// Reads an unsigned option value into `number`; false with the fault described.
bool ReadUnsignedValue(const char* value, uint32_t& number, std::string& problem) {
    const NumberFault fault = ParseUnsigned(value, number);
    if (fault == NumberFault::None) return true;
    problem = DescribeFault(fault, value);
    return false;
}

void GiveSetting(ProgramOptions& options, SettingIndex setting, int32_t value) {
    // A later option replaces an earlier one for the same setting: "-auto-restart
    // -no-auto-restart" leaves 0.
    options.settingGiven[setting] = true;
    options.settingValue[setting] = value;
}

struct OptionRow;

// What one option does to the options: `value` is the word after it, null for
// an option that takes none. False, with what is wrong with that word in
// `problem`, when it is refused.
typedef bool (*OptionAction)(const OptionRow& row, const char* value, ProgramOptions& options,
                             std::string& problem);

struct OptionRow {
    const char* name;
    const char* alias;  // another name of the same option, or null
    bool takesValue;
    OptionAction act;
    SettingIndex setting;  // the setting it gives, or NoSetting
};

constexpr bool TakesValue = true;
constexpr bool NoValue = false;

bool ChooseDesktopWindow(const OptionRow&, const char*, ProgramOptions& options, std::string&) {
    options.place = DrawingPlace::DesktopWindow;
    return true;
}

bool ChooseFullScreen(const OptionRow&, const char*, ProgramOptions& options, std::string&) {
    options.place = DrawingPlace::FullScreen;
    return true;
}

bool ChooseDaemonWindow(const OptionRow&, const char*, ProgramOptions& options, std::string&) {
    options.place = DrawingPlace::DaemonWindow;
    return true;
}

bool ChooseGivenWindow(const OptionRow&, const char* value, ProgramOptions& options,
                       std::string& problem) {
    if (!ParseWindowId(value, options.windowId, problem)) return false;
    options.place = DrawingPlace::GivenWindow;
    return true;
}

bool GiveSettingNumber(const OptionRow& row, const char* value, ProgramOptions& options,
                       std::string& problem) {
    int32_t number = 0;
    const NumberFault fault = ParseSettingNumber(value, number);
    if (fault != NumberFault::None) {
        problem = DescribeFault(fault, value);
        return false;
    }
    GiveSetting(options, row.setting, number);
    return true;
}

bool GiveSkinList(const OptionRow& row, const char* value, ProgramOptions& options,
                  std::string& problem) {
    int32_t mask = 0;
    if (!ParseSkinList(value, mask, problem)) return false;
    GiveSetting(options, row.setting, mask);
    return true;
}

bool RestartAutomatically(const OptionRow& row, const char*, ProgramOptions& options,
                          std::string&) {
    GiveSetting(options, row.setting, 1);
    return true;
}

bool RunToTheEnd(const OptionRow& row, const char*, ProgramOptions& options, std::string&) {
    GiveSetting(options, row.setting, 0);
    return true;
}

bool GiveSeed(const OptionRow&, const char* value, ProgramOptions& options, std::string& problem) {
    options.seedGiven = ReadUnsignedValue(value, options.seed, problem);
    return options.seedGiven;
}

bool GiveTestTicks(const OptionRow&, const char* value, ProgramOptions& options,
                   std::string& problem) {
    options.testTicksGiven = ReadUnsignedValue(value, options.testTicks, problem);
    return options.testTicksGiven;
}

bool GiveScale(const OptionRow&, const char* value, ProgramOptions& options, std::string& problem) {
    options.scaleGiven = ReadUnsignedValue(value, options.scale, problem);
    return options.scaleGiven;
}

bool ShowFramesPerSecond(const OptionRow&, const char*, ProgramOptions& options, std::string&) {
    options.showFramesPerSecond = true;
    return true;
}

bool AskHelp(const OptionRow&, const char*, ProgramOptions& options, std::string&) {
    options.helpAsked = true;
    return true;
}

bool AskVersion(const OptionRow&, const char*, ProgramOptions& options, std::string&) {
    options.versionAsked = true;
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
    {"version", nullptr, NoValue, AskVersion, NoSetting},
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
        const char* name = given + (given[1] == '-' ? 2 : 1);
        const OptionKind kind = ProgramOptionKind(name);
        if (kind == OptionKind::Unknown) {
            error = std::string("unknown option ") + given;
            return false;
        }
        // The word after an option that takes one, even one starting with a dash.
        const char* value = nullptr;
        if (kind == OptionKind::WithValue) {
            if (i + 1 == argc) {
                error = std::string("option ") + given + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        std::string problem;
        if (!ApplyProgramOption(name, value, options, problem)) {
            error = std::string("option ") + given + ": " + problem;
            return false;
        }
    }
    return true;
}

OptionKind ProgramOptionKind(const char* name) {
    const OptionRow* row = FindOption(name);
    return !row ? OptionKind::Unknown : row->takesValue ? OptionKind::WithValue : OptionKind::Flag;
}

bool ApplyProgramOption(const char* name, const char* value, ProgramOptions& options,
                        std::string& problem) {
    const OptionRow* row = FindOption(name);
    if (!row) {
        problem = "unknown option";
        return false;
    }
    return row->act(*row, value, options, problem);
}

const char* SettingOptionName(int setting) {
    for (const OptionRow& row : OptionRows)
        if (row.setting == setting) return row.name;
    return nullptr;
}

bool GivenSetting(const ProgramOptions& options, const char* key, int32_t& value) {
    for (int i = 0; i < StoredSettingCount; ++i) {
        if (std::strcmp(SettingKeys[i], key) != 0 || !options.settingGiven[i]) continue;
        value = options.settingValue[i];
        return true;
    }
    return false;
}

int32_t ReadGivenSetting(const char* key, int32_t fallback, void* context) {
    int32_t value = fallback;
    GivenSetting(*static_cast<const ProgramOptions*>(context), key, value);
    return value;
}

bool ParseWindowId(const char* text, uint32_t& id, std::string& problem) {
    return ReadUnsignedValue(text, id, problem);
}

void FillProgramSettings(const ProgramOptions& options, int32_t width, int32_t height) {
    // The const is cast away only because the context is an untyped pointer; ReadGivenSetting does
    // not write through it.
    FillSettings(width, height, ReadGivenSetting, const_cast<ProgramOptions*>(&options));
}

int32_t ProgramDisplayScale(const ProgramOptions& options, int32_t desktopDpi) {
    if (!options.scaleGiven) return DisplayScaleOf(desktopDpi);
    return options.scale < 1                  ? 1
           : options.scale > MostDisplayScale ? MostDisplayScale
                                              : static_cast<int32_t>(options.scale);
}

void SeedProgramRandom(const ProgramOptions& options) {
    // The flag, not the number, tells whether a seed was given, so "-seed 0" is honoured. Without
    // one, two runs started within the same second get the same seed.
    GameRandom.Seed(options.seedGiven ? options.seed : static_cast<uint32_t>(WallClockSeconds()));
}

void StartProgramArena(const ProgramOptions& options, int32_t width, int32_t height) {
    FillProgramSettings(options, width, height);
    StartFilledArena(width, height);
}

void StartFilledArena(int32_t width, int32_t height) {
    MeasureArena(0, 0, width, height);
    RestartInfoPanel();
    ResetWorld();
}
