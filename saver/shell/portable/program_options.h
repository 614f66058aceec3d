// The options of the saver's executables outside Windows, in the style of the
// screen-saver hacks of X11 desktops: where to draw, the eight settings under
// their names in lower case, a seed and the frame-rate display. Platform-free
// so that the parsing and the settings rules they feed are tested natively.
#pragma once
#include <cstdint>
#include <string>

#include "sim/settings.h"

enum class DrawingPlace {
    DesktopWindow,  // -window, or no option naming a place: a window of its own
    FullScreen,     // -fullscreen: a window of its own covering the screen
    DaemonWindow,   // -root: the window the screen-saver daemon names, else the root
    GivenWindow,    // -window-id ID: a window made by another program
};

struct ProgramOptions {
    DrawingPlace place = DrawingPlace::DesktopWindow;
    uint32_t windowId = 0;  // GivenWindow only
    bool seedGiven = false;
    uint32_t seed = 0;
    bool showFramesPerSecond = false;
    bool scaleGiven = false;  // -scale N: screen pixels a side of an arena pixel
    uint32_t scale = 0;
    // -test-ticks N, left out of the usage: N ticks at once, then the World
    // holds still, so that a test reads a known frame off the screen.
    bool testTicksGiven = false;
    uint32_t testTicks = 0;
    bool helpAsked = false;
    bool versionAsked = false;
    // Indexed like SettingKeys; a setting not given takes its default.
    bool settingGiven[StoredSettingCount] = {};
    int32_t settingValue[StoredSettingCount] = {};
};

// Every option may start with one dash or two. Returns false with a one-line
// message in `error` for an unknown option, a missing value or a value that is
// not a number or too large for it, naming the word at fault; settings out of
// range are left to FillProgramSettings.
bool ParseProgramOptions(int argc, const char* const* argv, ProgramOptions& options,
                         std::string& error);

// What kind of option `name` (without its dashes) is.
enum class OptionKind { Unknown, Flag, WithValue };
OptionKind ProgramOptionKind(const char* name);

// Applies the one option `name` (without its dashes) to `options` as the
// command line does, with `value` the word after it (null for a flag). False,
// with what is wrong with the value in `problem`, when it is refused; then
// `options` is as it was, but for a number of -seed, -scale or -test-ticks
// now marked as not given.
bool ApplyProgramOption(const char* name, const char* value, ProgramOptions& options,
                        std::string& problem);

// The first option of the usage that gives setting `setting` (indexed like
// SettingKeys): "start-players" for StartPlayers.
const char* SettingOptionName(int setting);

// A window id by the options' rule for numbers (decimal or 0x hex, no blanks,
// 32 bits), for ids from elsewhere too, as the daemon's XSCREENSAVER_WINDOW.
// False with what is wrong with `text` in `problem`.
bool ParseWindowId(const char* text, uint32_t& id, std::string& problem);

// The value the options give the setting stored as `key`; false when they
// give it none.
bool GivenSetting(const ProgramOptions& options, const char* key, int32_t& value);
// A SettingReader over the ProgramOptions passed as context: the value given,
// else `fallback`.
int32_t ReadGivenSetting(const char* key, int32_t fallback, void* context);

// Fills Settings from the options given and the defaults for a drawing area of
// width x height, by the same rules as a settings file.
void FillProgramSettings(const ProgramOptions& options, int32_t width, int32_t height);

// The display scale (display_scale.h): -scale N, within 1 to
// MostDisplayScale, else the scale of `desktopDpi`, the DPI the desktop names
// (0 when it names none).
int32_t ProgramDisplayScale(const ProgramOptions& options, int32_t desktopDpi);

// GameRandom seeded by -seed, else by the wall clock as the Windows saver is.
void SeedProgramRandom(const ProgramOptions& options);

// The World for a drawing area of width x height from the options, as a new
// saver on a screen of that size starts it, the panel included; GameRandom is
// seeded apart, once a run.
void StartProgramArena(const ProgramOptions& options, int32_t width, int32_t height);
// The same with Settings as they were filled.
void StartFilledArena(int32_t width, int32_t height);

// The usage text, one option a line, ending in a newline.
extern const char ProgramUsage[];
