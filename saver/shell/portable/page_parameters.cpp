/*
 * Turns a page's name and value parameters into program options and fills the saver's settings
 * from them. ReadPageParameter takes one parameter at a time and collects in `page.options` what
 * it accepts; what it refuses becomes a line in `page.notices`, and reading goes on.
 * FillPageSettings then fills the global Settings through a callback that looks at the given
 * options before the stored texts, so the parameters have to be read first.
 */
#include "shell/portable/page_parameters.h"

#include <cstring>

#include "shell/portable/settings_portable.h"

namespace {

const char* const OnWords[] = {"", "1", "yes", "true", "on"};
const char* const OffWords[] = {"0", "no", "false", "off"};

// The comparison is exact, case included: "Yes" is in neither list and ends in a notice.
bool IsOneOf(const std::string& word, const char* const* words, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (word == words[i]) return true;
    return false;
}

// The options that name a window, or end the program at once: a page has
// neither.
const char* const NotForThePage[] = {"window", "fullscreen", "root",   "window-id",
                                     "help",   "h",          "version"};

constexpr const char* SaverParameter = "saver";

void Notice(PageParameters& page, const std::string& name, const std::string& problem) {
    page.notices.push_back(name + ": " + problem + "; left out");
}

// A flag's value as on or off; false, with the notice given, when it is
// neither.
bool ReadFlag(PageParameters& page, const std::string& name, const std::string& value, bool& on) {
    on = IsOneOf(value, OnWords, sizeof OnWords / sizeof *OnWords);
    if (on || IsOneOf(value, OffWords, sizeof OffWords / sizeof *OffWords)) return true;
    Notice(page, name, "\"" + value + "\" is neither on (1) nor off (0)");
    return false;
}

// The skins of a mask as the "skins" parameter names them: "1,4,7".
std::string SkinListText(uint32_t mask) {
    std::string list;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        // The shift binds tighter than the "&", so bit 0 stands for skin 1: mask 73 (1 + 8 + 64)
        // has bits 0, 3 and 6 and gives "1,4,7".
        if (!(mask & 1u << skin)) continue;
        if (!list.empty()) list += ",";
        list += std::to_string(skin + 1);
    }
    return list;
}

// Carries both sources through the callback's untyped context; `stored` is indexed in the order of
// SettingKeys.
struct StoredAndGiven {
    const ProgramOptions* options;
    const std::string* const* stored;
};

// A given option wins over the stored text, and a key not in SettingKeys gets the fallback.
int32_t ReadPageSetting(const char* key, int32_t fallback, void* context) {
    const StoredAndGiven& sources = *static_cast<const StoredAndGiven*>(context);
    int32_t value = fallback;
    if (GivenSetting(*sources.options, key, value)) return value;
    for (int i = 0; i < StoredSettingCount; ++i)
        if (std::strcmp(SettingKeys[i], key) == 0)
            return ProfileTextToInt(sources.stored[i], fallback);
    return fallback;
}

}  // namespace

void ReadPageParameter(PageParameters& page, const std::string& name, const std::string& value) {
    // Refused before the option lookup, so these names never reach ApplyProgramOption.
    for (const char* excluded : NotForThePage) {
        if (name == excluded) {
            Notice(page, name, "not a parameter of the page");
            return;
        }
    }
    bool on = false;
    if (name == SaverParameter) {
        if (ReadFlag(page, name, value, on)) page.saverMode = on;
        return;
    }
    std::string problem;
    switch (ProgramOptionKind(name.c_str())) {
        case OptionKind::Unknown:
            Notice(page, name, "not a parameter of the page");
            return;
        case OptionKind::Flag:
            // The flags left: the restart's two and the frame rate.
            if (!ReadFlag(page, name, value, on)) return;
            // A flag is applied by name alone, without a value, so switching one off means
            // applying its opposite: "auto-restart=0" becomes "no-auto-restart". The last branch
            // takes every other flag for the frame rate; a new flag needs a branch of its own.
            if (on)
                ApplyProgramOption(name.c_str(), nullptr, page.options, problem);
            else if (name == "auto-restart")
                ApplyProgramOption("no-auto-restart", nullptr, page.options, problem);
            else if (name == "no-auto-restart")
                ApplyProgramOption("auto-restart", nullptr, page.options, problem);
            else
                page.options.showFramesPerSecond = false;
            return;
        case OptionKind::WithValue:
            if (!ApplyProgramOption(name.c_str(), value.c_str(), page.options, problem))
                Notice(page, name, problem);
            return;
    }
}

void FillPageSettings(PageParameters& page, const std::string* const stored[StoredSettingCount],
                      int32_t width, int32_t height) {
    StoredAndGiven sources{&page.options, stored};
    FillSettings(width, height, ReadPageSetting, &sources);
    // Later calls fill Settings again but don't repeat the notices.
    if (page.settingsChecked) return;
    page.settingsChecked = true;
    int32_t filled[StoredSettingCount];
    SettingValuesInKeyOrder(Settings, filled);
    for (int i = 0; i < StoredSettingCount; ++i) {
        // A given value that differs from the filled one was not accepted as it stood.
        if (!page.options.settingGiven[i] || page.options.settingValue[i] == filled[i]) continue;
        const bool skins = SettingKeys[i] == std::string("SkinSelect");
        page.notices.push_back(
            std::string(SettingOptionName(i)) + ": " +
            (skins ? std::string("fewer than two of the skins 1 to 9; the default ") +
                         SkinListText(Settings.SkinSelect)
                   : std::to_string(page.options.settingValue[i]) +
                         " is out of range; the default " + std::to_string(filled[i])) +
            " is used");
    }
}

// Settings keeps its values until FillPageSettings runs again.
void ForgetGivenSettings(PageParameters& page) {
    for (int i = 0; i < StoredSettingCount; ++i) page.options.settingGiven[i] = false;
}
