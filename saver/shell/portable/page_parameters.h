// The web page's query parameters: named like the Linux program's options
// ("start-players", "skins", "seed", "fps", ...) and read by the same rules,
// plus "saver" for the saver mode. A page never refuses to start: a parameter
// it cannot take is left out and named in a notice that the page shows, and
// its setting keeps the value stored or its default. Platform-free, so that
// the rules and the notices are tested natively.
#pragma once
#include <string>
#include <vector>

#include "shell/portable/program_options.h"
#include "sim/settings.h"

struct PageParameters {
    ProgramOptions options;
    bool saverMode = false;
    std::vector<std::string> notices;  // one line each, naming the parameter
    // The settings given were checked against the rules once (FillPageSettings).
    bool settingsChecked = false;
};

// Takes one parameter `name` with `value` (the browser's decoding of
// name=value; an empty text for a name without "="). A flag ("fps",
// "auto-restart", "no-auto-restart", "saver") is on for an empty value, "1",
// "yes", "true" or "on", off for "0", "no", "false" or "off" (auto-restart=0
// is no-auto-restart); the options that choose a window, -help and -version
// are no parameters of the page.
void ReadPageParameter(PageParameters& page, const std::string& name, const std::string& value);

// Fills Settings for an arena of width x height: a setting given as a
// parameter wins over the stored text of its key (`stored`, indexed like
// SettingKeys, null when the key is not stored), read as the saver's file is
// read; the rules replace what is out of range. The first time, a notice
// names each parameter whose value the rules replaced.
void FillPageSettings(PageParameters& page, const std::string* const stored[StoredSettingCount],
                      int32_t width, int32_t height);

// The settings given as parameters are forgotten: the stored ones hold from
// now on, as after the user confirms the settings panel.
void ForgetGivenSettings(PageParameters& page);
