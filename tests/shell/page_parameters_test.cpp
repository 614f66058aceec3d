/*
 * Runs name and value pairs through ReadPageParameter, which gathers them in a PageParameters, and
 * then lets FillPageSettings combine them with stored texts and the defaults for a screen size.
 * The result lands in the global Settings, so the checks have to follow the fill they judge, while
 * the notices and the page's own flags stay in the PageParameters. A second fill of the same page
 * shows what lasts from one arena to the next. The last test needs no page and checks how the text
 * of a dialog field becomes a number.
 */
#include "shell/portable/page_parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/portable/settings_dialog.h"
#include "sim/settings.h"

namespace {

// The name before ":" of each notice.
std::vector<std::string> NamedIn(const PageParameters& page) {
    std::vector<std::string> names;
    // A notice without ":" makes find return npos, so the whole text is kept and shows up in the
    // failed comparison.
    for (const std::string& notice : page.notices)
        names.push_back(notice.substr(0, notice.find(':')));
    return names;
}

struct ParameterCase {
    // Must hold at least one pair, as the test builds its label from the first.
    std::vector<std::pair<std::string, std::string>> query;
    // Compared as a whole list, so an empty one also demands that no notice was given.
    std::vector<std::string> named;  // in the notices
    int32_t startPlayers;            // at 800 x 600, nothing stored
    int32_t doRestart;
    bool fps, saver;
};

// 800 x 600 gives 90 players by default, so a refused start-players shows as 90 with a notice, and
// an accepted "12" as 12 without one.
const ParameterCase ParameterCases[] = {
    {{{"start-players", "12"}}, {}, 12, 1, false, false},
    {{{"start-players", "abc"}}, {"start-players"}, 90, 1, false, false},
    {{{"start-players", "10001"}}, {"start-players"}, 90, 1, false, false},
    {{{"start-players", "0"}}, {"start-players"}, 90, 1, false, false},
    // Flags: on for nothing, 1, yes, true, on; off for 0, no, false, off.
    {{{"fps", ""}, {"saver", "yes"}}, {}, 90, 1, true, true},
    {{{"fps", "1"}, {"fps", "off"}}, {}, 90, 1, false, false},
    {{{"auto-restart", "0"}}, {}, 90, 0, false, false},
    {{{"no-auto-restart", "true"}}, {}, 90, 0, false, false},
    {{{"no-auto-restart", "no"}}, {}, 90, 1, false, false},
    {{{"saver", "maybe"}}, {"saver"}, 90, 1, false, false},
    // No window, help or version on a page, and no unknown names.
    {{{"root", ""}, {"window-id", "5"}, {"version", ""}, {"colour", "red"}},
     {"root", "window-id", "version", "colour"},
     90,
     1,
     false,
     false},
};

TEST(PageParameters, EachIsTakenOrNamedInANotice) {
    for (const ParameterCase& c : ParameterCases) {
        PageParameters page;
        // The order of the pairs counts: fps=1 followed by fps=off ends as off.
        for (const auto& [name, value] : c.query) ReadPageParameter(page, name, value);
        // A null entry means that nothing is stored for that key; the empty braces make them all
        // null.
        const std::string* nothingStored[StoredSettingCount] = {};
        FillPageSettings(page, nothingStored, 800, 600);
        const std::string label = c.query.front().first + "=" + c.query.front().second;
        EXPECT_EQ(NamedIn(page), c.named) << label;
        EXPECT_EQ(Settings.StartPlayers, c.startPlayers) << label;
        EXPECT_EQ(Settings.DoRestart, c.doRestart) << label;
        EXPECT_EQ(page.options.showFramesPerSecond, c.fps) << label;
        EXPECT_EQ(page.saverMode, c.saver) << label;
    }
}

TEST(PageParameters, GivenOverStoredOverDefaultAndTheRulesOnce) {
    PageParameters page;
    ReadPageParameter(page, "skin-players", "77");
    ReadPageParameter(page, "skins", "2");  // one skin: the default three
    const std::string startStored = "  40xyz", skinStored = "50", maskStored = "146";
    // The place in the array decides the key: the nulls leave MaxPlayers and DoRestart to their
    // defaults, the fifth entry is SkinSelect, and the rest are null as well.
    const std::string* stored[StoredSettingCount] = {&startStored, &skinStored, nullptr, nullptr,
                                                     &maskStored};
    FillPageSettings(page, stored, 800, 600);
    EXPECT_EQ(Settings.StartPlayers, 40);  // read as the saver's file is
    EXPECT_EQ(Settings.SkinPlayers, 77);   // the parameter wins
    EXPECT_EQ(Settings.MaxPlayers, 180);   // the default
    // The refused "2" still hides the stored 146: the default is used until the given settings are
    // forgotten.
    EXPECT_EQ(Settings.SkinSelect, DefaultSkinSelect);
    ASSERT_EQ(page.notices.size(), 1u);
    EXPECT_EQ(page.notices[0],
              "skins: fewer than two of the skins 1 to 9; the default 1,4,7 is used");
    // Another size restarts the arena: the same settings, no second notice.
    FillPageSettings(page, stored, 1024, 768);
    EXPECT_EQ(page.notices.size(), 1u);
    // Once the user confirmed the settings, the stored ones hold.
    ForgetGivenSettings(page);
    // With 77 and the skins forgotten, the stored 50 and 146 come through; 146 is 128 + 16 + 2,
    // three skins, so it passes the rule of at least two.
    FillPageSettings(page, stored, 800, 600);
    EXPECT_EQ(Settings.SkinPlayers, 50);
    EXPECT_EQ(Settings.SkinSelect, 146u);
}

TEST(SettingsDialog, AFieldReadsAsAnUnsignedNumberElseZero) {
    // Unlike a stored value, "12a" gives 0 and not 12. 4294967295 is the largest that fits 32
    // bits, and one more gives 0 instead of wrapping. No upper limit for players applies here, so
    // 20000 stands.
    const std::pair<const char*, uint32_t> cases[] = {
        {"90", 90},        {" 12 ", 12},     {"0", 0},
        {"", 0},           {"abc", 0},       {"12a", 0},
        {"-5", 0},         {"1e3", 0},       {"4294967295", 4294967295u},
        {"4294967296", 0}, {"20000", 20000},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(DialogFieldNumber(text), value) << text;
    EXPECT_STREQ(SettingsDialogVersion, "0.2b");
}

}  // namespace
