// The Linux executable's options: where it draws, the eight settings under
// their own names, and the settings rules applied to what was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/portable/program_options.h"
#include "sim/settings.h"

namespace {

// Puts a program name in front, as main's argv has one, so a test lists just the options. The
// vector is taken by value, so the insertion leaves the caller's list, such as
// GetParam().arguments, as it was.
bool Parse(std::vector<const char*> arguments, ProgramOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "zorbek");
    return ParseProgramOptions(static_cast<int>(arguments.size()), arguments.data(), options,
                               error);
}

// One options object serves the whole test, so a later line that names a place also has to replace
// the place left by the line before it.
TEST(ProgramOptions, PlaceFromTheLastPlaceOption) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(Parse({}, options, error));
    EXPECT_EQ(options.place, DrawingPlace::DesktopWindow);
    ASSERT_TRUE(Parse({"--root"}, options, error));
    EXPECT_EQ(options.place, DrawingPlace::DaemonWindow);
    ASSERT_TRUE(Parse({"-window-id", "0x2a00007"}, options, error));
    EXPECT_EQ(options.place, DrawingPlace::GivenWindow);
    EXPECT_EQ(options.windowId, 0x2a00007u);
    // The window id comes first and is still overruled: the place follows the order on the line,
    // not a ranking of the options.
    ASSERT_TRUE(Parse({"-window-id", "123", "-fullscreen"}, options, error));
    EXPECT_EQ(options.place, DrawingPlace::FullScreen);
    // 4294967295 is the largest 32-bit seed; one more is refused in the BadOptions table.
    ASSERT_TRUE(Parse({"-fps", "-seed", "4294967295"}, options, error));
    EXPECT_TRUE(options.showFramesPerSecond);
    EXPECT_TRUE(options.seedGiven);
    EXPECT_EQ(options.seed, 4294967295u);
}

TEST(ProgramOptions, HelpUnderEachNameAndTheTestOptions) {
    ProgramOptions options;
    std::string error;
    for (const char* help : {"-help", "--help", "-h", "--h"}) {
        ASSERT_TRUE(Parse({help}, options, error)) << help;
        EXPECT_TRUE(options.helpAsked) << help;
    }
    // The loop above leaves helpAsked true, so this parse also has to clear it. Three place
    // options stand in one line and the last wins; the line at the end of the test reverses the
    // order, and there -window wins although an id was given.
    ASSERT_TRUE(
        Parse({"-root", "-window", "-window-id", "123", "-test-ticks", "600"}, options, error));
    EXPECT_FALSE(options.helpAsked);  // each line starts afresh
    EXPECT_EQ(options.place, DrawingPlace::GivenWindow);
    EXPECT_EQ(options.windowId, 123u);
    EXPECT_TRUE(options.testTicksGiven);
    EXPECT_EQ(options.testTicks, 600u);
    EXPECT_FALSE(options.seedGiven);
    ASSERT_TRUE(Parse({"-window-id", "123", "-root", "-window"}, options, error));
    EXPECT_EQ(options.place, DrawingPlace::DesktopWindow);
}

// A command line that has to be refused, with a piece of the message it has to produce.
struct BadLine {
    std::vector<const char*> arguments;
    // Searched for as a substring, so a row can pin the whole wording or just the part that tells
    // one kind of error from another.
    const char* errorMentions;
};

class BadOptions : public testing::TestWithParam<BadLine> {};

TEST_P(BadOptions, AreRefusedWithAMessage) {
    ProgramOptions options;
    std::string error;
    // EXPECT rather than ASSERT, so the message is still checked and printed when the line is
    // wrongly accepted.
    EXPECT_FALSE(Parse(GetParam().arguments, options, error));
    EXPECT_NE(error.find(GetParam().errorMentions), std::string::npos) << error;
}

// The numeric rows sit just past a limit or far past it: 4294967296 and 0x100000000 are both 2^32,
// one above the largest 32-bit value, and the 26-digit id would overflow 64 bits too. An option
// that needs a value takes the next argument even if it looks like an option, so "-seed -fps"
// fails as a bad number, while "-max-players" at the end of the line lacks its value. -fps takes
// none, which leaves "800x600" as a stray argument.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadOptions,
    testing::Values(BadLine{{"-colour"}, "unknown option -colour"},
                    BadLine{{"-start-players", "many"}, "\"many\" is not a number"},
                    BadLine{{"-start-players", "12x"}, "not a number"},
                    BadLine{{"--bomb-spawn", ""}, "not a number"},
                    BadLine{{"-skins", "1,,4"}, "\"\" in \"1,,4\" is not a number"},
                    BadLine{{"-skins", "1,4,"}, "\"\" in \"1,4,\" is not a number"},
                    BadLine{{"-skins", "a,b"}, "option -skins: \"a\" in \"a,b\" is not a number"},
                    BadLine{{"-seed", "-1"}, "\"-1\" is negative"},
                    BadLine{{"-seed", "4294967296"}, "\"4294967296\" is too large"},
                    BadLine{{"-window-id", "window"}, "not a number"},
                    BadLine{{"-window-id", "0x100000000"}, "too large"},
                    BadLine{{"-window-id", "99999999999999999999999999"}, "too large"},
                    BadLine{{"-window-id", "0x"}, "not a number"},
                    BadLine{{"-scale", "two"}, "\"two\" is not a number"},
                    BadLine{{"-seed", "-fps"}, "not a number"}, BadLine{{"-"}, "unknown option -"},
                    BadLine{{"-max-players"}, "needs a value"},
                    BadLine{{"-fps", "800x600"}, "unexpected argument"}));

// Every number follows one rule: decimal, or hex after 0x, and no blanks
// anywhere, whichever blank it is.
TEST(ProgramOptions, NumbersByOneRule) {
    // The id is compared for accepted texts alone; the 0 in the refused rows is a filler.
    struct Case {
        const char* text;
        bool accepted;
        uint32_t id;
    };
    // Leading zeros do not mean octal: "00515" would then be 333, and "08" no number at all. The
    // refused rows hold forms that the C library's strtoul lets through, such as leading blanks
    // and a plus sign, so a parser built on it has to reject them itself.
    const Case cases[] = {
        {"00515", true, 515},
        {"08", true, 8},
        {"0x2A", true, 42},
        {"0X2a", true, 42},
        {"4294967295", true, UINT32_MAX},
        {"0xffffffff", true, UINT32_MAX},
        {" 5", false, 0},
        {"\t5", false, 0},
        {"\n5", false, 0},
        {"\v5", false, 0},
        {"\f5", false, 0},
        {"\r5", false, 0},
        {"5 ", false, 0},
        {"+5", false, 0},
        {"0x-5", false, 0},
        {"5e3", false, 0},
    };
    for (const Case& c : cases) {
        // The same text goes through three options with a separate result for each, so a rule that
        // differs between them shows up.
        ProgramOptions window, seed, setting;
        std::string error;
        ASSERT_EQ(Parse({"-window-id", c.text}, window, error), c.accepted) << c.text;
        ASSERT_EQ(Parse({"-seed", c.text}, seed, error), c.accepted) << c.text;
        // The syntax is shared but the stored type is signed: 4294967295 is accepted here and kept
        // as 2147483647.
        ASSERT_EQ(Parse({"-start-players", c.text}, setting, error), c.accepted) << c.text;
        if (!c.accepted) continue;
        EXPECT_EQ(window.windowId, c.id) << c.text;
        EXPECT_EQ(seed.seed, c.id) << c.text;
        // A setting clamps what lies beyond 32 bits, which its rules refuse.
        EXPECT_EQ(setting.settingValue[0],
                  static_cast<int32_t>(std::min<uint32_t>(c.id, INT32_MAX)))
            << c.text;
    }
    // Called directly, the parser returns the bare reason, compared in full here. The second id
    // has eleven hex digits, 44 bits' worth, where eight are the most that fit.
    uint32_t id = 0;
    std::string problem;
    EXPECT_TRUE(ParseWindowId("0x2a00007", id, problem));
    EXPECT_EQ(id, 0x2a00007u);
    EXPECT_FALSE(ParseWindowId("0x12345678901", id, problem));
    EXPECT_EQ(problem, "\"0x12345678901\" is too large");
}

TEST(ProgramOptions, VersionAsked) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--version"}, options, error));
    EXPECT_TRUE(options.versionAsked);
    EXPECT_FALSE(options.helpAsked);
}

// Settings for an 800 x 600 window, whose base count is 90.
struct SettingsCase {
    // The expected values follow in the order in which the table's rows list them.
    std::vector<const char*> arguments;
    int32_t startPlayers, skinPlayers, maxPlayers, doRestart;
    // A bit mask in which skin n is bit n - 1: skins 2 and 5 give 2 + 16 = 0x12, and the default
    // 73 = 1 + 8 + 64 is skins 1, 4 and 7. skinCount is the number of bits set.
    uint32_t skinSelect;
    int32_t skinCount, playerSpawn, bombSpawn, wallSpawn;
};

class GivenSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(GivenSettings, FollowTheSettingsFileRules) {
    const SettingsCase& expected = GetParam();
    ProgramOptions options;
    std::string error;
    // Values out of range must still parse; they are replaced later, when the settings are filled
    // in.
    ASSERT_TRUE(Parse(expected.arguments, options, error)) << error;
    // Writes the global Settings, which the checks below read, so it has to run after the parse
    // and before them.
    FillProgramSettings(options, 800, 600);
    EXPECT_EQ(Settings.StartPlayers, expected.startPlayers);
    EXPECT_EQ(Settings.SkinPlayers, expected.skinPlayers);
    EXPECT_EQ(Settings.MaxPlayers, expected.maxPlayers);
    EXPECT_EQ(Settings.DoRestart, expected.doRestart);
    EXPECT_EQ(Settings.SkinSelect, expected.skinSelect);
    EXPECT_EQ(Settings.SkinCount, expected.skinCount);
    EXPECT_EQ(Settings.PlayerSpawn, expected.playerSpawn);
    EXPECT_EQ(Settings.BombSpawn, expected.bombSpawn);
    EXPECT_EQ(Settings.WallSpawn, expected.wallSpawn);
}

// With no counts given, the maximum is twice the base and the skin count ten less: 90, 180 and
// 170. In the second row the bounds themselves are kept, and "-3" is read as a value despite its
// dash. In the row of huge items just 2 and 0x8 are real skins, giving 2 + 128 = 0x82. The last
// row shows that skins may come in any order and that the later restart option wins.
INSTANTIATE_TEST_SUITE_P(
    Lines, GivenSettings,
    testing::Values(SettingsCase{{}, 90, 170, 180, 1, 73, 3, 50, 25, 50},
                    SettingsCase{{"-start-players", "1", "-skin-players", "10000", "-max-players",
                                  "7", "-no-auto-restart", "-skins", "2,5", "-player-spawn", "100",
                                  "-bomb-spawn", "0", "-wall-spawn", "-3"},
                                 1,
                                 10000,
                                 7,
                                 0,
                                 0x12,
                                 2,
                                 100,
                                 0,
                                 -3},
                    // Out of range: the default, never the nearer bound.
                    SettingsCase{{"--start-players", "0", "--skin-players", "10001",
                                  "--max-players", "99999999999", "--player-spawn", "101",
                                  "--bomb-spawn", "1000", "--wall-spawn", "101"},
                                 90,
                                 170,
                                 180,
                                 1,
                                 73,
                                 3,
                                 50,
                                 25,
                                 50},
                    // One skin, or only numbers beyond the nine, is no selection.
                    SettingsCase{{"-skins", "3"}, 90, 170, 180, 1, 73, 3, 50, 25, 50},
                    SettingsCase{{"-skins", "10,11,0"}, 90, 170, 180, 1, 73, 3, 50, 25, 50},
                    // Items at and beyond the 32-bit bounds are no skins either.
                    SettingsCase{{"-skins",
                                  "-2147483648,-999999999999999999999999999999,2,"
                                  "99999999999999999999,0x8"},
                                 90,
                                 170,
                                 180,
                                 1,
                                 0x82,
                                 2,
                                 50,
                                 25,
                                 50},
                    SettingsCase{
                        {"-skins", "9,1,2,3,4,5,6,7,8", "-no-auto-restart", "-auto-restart"},
                        90,
                        170,
                        180,
                        1,
                        511,
                        9,
                        50,
                        25,
                        50}));

// The display scale: -scale N within its bounds, else the desktop's DPI
// (Xft.dpi, 0 when none) rounded to a whole scale.
TEST(ProgramOptions, ScaleFromTheOptionElseTheDesktopDpi) {
    // The DPI is divided by 96 and rounded, halves upwards: 143 / 96 = 1.49 gives 1, 144 / 96 =
    // 1.5 gives 2 and 240 / 96 = 2.5 gives 3. The result stays within 1 to 8, which also covers a
    // DPI of 0. An option outside those bounds moves to the nearer one, unlike the player and
    // spawn settings: "-scale 0" gives 1 even at 192 DPI, where the desktop alone would give 2.
    const struct {
        std::vector<const char*> line;
        int32_t desktopDpi;
        int32_t scale;
    } cases[] = {
        {{}, 0, 1},
        {{}, 96, 1},
        {{}, 143, 1},
        {{}, 144, 2},
        {{}, 192, 2},
        {{}, 240, 3},
        {{}, 1000000, 8},
        {{"-scale", "2"}, 96, 2},
        {{"-scale", "1"}, 192, 1},
        {{"-scale", "0"}, 192, 1},
        {{"-scale", "99"}, 96, 8},
    };
    for (const auto& c : cases) {
        ProgramOptions options;
        std::string error;
        ASSERT_TRUE(Parse(c.line, options, error)) << error;
        // A row's line is either empty or "-scale" with its value, so the label checks for empty
        // before it reads the second item.
        EXPECT_EQ(ProgramDisplayScale(options, c.desktopDpi), c.scale)
            << (c.line.empty() ? "no -scale" : c.line[1]) << " at " << c.desktopDpi << " DPI";
    }
}

TEST(ProgramOptions, DefaultsScaleWithTheWindow) {
    ProgramOptions options;
    std::string error;
    // An explicit 0 for one count, with the others left out, has to give the same defaults as
    // leaving it out too.
    ASSERT_TRUE(Parse({"-skin-players", "0"}, options, error));
    // The base count grows with the area: 90 x (1920 x 1080) / (800 x 600) = 388.8, rounded down
    // to 388. The maximum is twice that, 776, and the skin count ten less, 766.
    FillProgramSettings(options, 1920, 1080);
    EXPECT_EQ(Settings.StartPlayers, 388);
    EXPECT_EQ(Settings.SkinPlayers, 766);
    EXPECT_EQ(Settings.MaxPlayers, 776);
    // 0, the settings page's default, is the scaled count, rounded down: 20
    // in the page's 444 x 249 preview.
    ASSERT_TRUE(
        Parse({"-start-players", "0", "-skin-players", "0", "-max-players", "0"}, options, error));
    // By the same rule 90 x (444 x 249) / (800 x 600) = 20.7, so the base is 20, the maximum 40
    // and the skin count 30.
    FillProgramSettings(options, 444, 249);
    EXPECT_EQ(Settings.StartPlayers, 20);
    EXPECT_EQ(Settings.SkinPlayers, 30);
    EXPECT_EQ(Settings.MaxPlayers, 40);
}

}  // namespace
