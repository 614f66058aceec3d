// The Linux executable's options: where it draws, the eight settings under
// their own names, and the settings rules applied to what was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/portable/program_options.h"
#include "sim/settings.h"

namespace {

bool Parse(std::vector<const char*> arguments, ProgramOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "zorbek");
    return ParseProgramOptions(static_cast<int>(arguments.size()), arguments.data(), options,
                               error);
}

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
    ASSERT_TRUE(Parse({"-window-id", "123", "-fullscreen"}, options, error));
    EXPECT_EQ(options.place, DrawingPlace::FullScreen);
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

struct BadLine {
    std::vector<const char*> arguments;
    const char* errorMentions;
};

class BadOptions : public testing::TestWithParam<BadLine> {};

TEST_P(BadOptions, AreRefusedWithAMessage) {
    ProgramOptions options;
    std::string error;
    EXPECT_FALSE(Parse(GetParam().arguments, options, error));
    EXPECT_NE(error.find(GetParam().errorMentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Lines, BadOptions,
                         testing::Values(BadLine{{"-colour"}, "unknown option -colour"},
                                         BadLine{{"-start-players", "many"}, "not a number"},
                                         BadLine{{"-start-players", "12x"}, "not a number"},
                                         BadLine{{"--bomb-spawn", ""}, "not a number"},
                                         BadLine{{"-skins", "1,,4"}, "not a number"},
                                         BadLine{{"-skins", "1,4,"}, "not a number"},
                                         BadLine{{"-seed", "-1"}, "not a number"},
                                         BadLine{{"-window-id", "window"}, "not a number"},
                                         BadLine{{"-seed", "-fps"}, "not a number"},
                                         BadLine{{"-scale", "two"}, "not a number"},
                                         BadLine{{"-"}, "unknown option -"},
                                         BadLine{{"-max-players"}, "needs a value"},
                                         BadLine{{"-fps", "800x600"}, "unexpected argument"}));

// Settings for an 800 x 600 window, whose base count is 90.
struct SettingsCase {
    std::vector<const char*> arguments;
    int32_t startPlayers, skinPlayers, maxPlayers, doRestart;
    uint32_t skinSelect;
    int32_t skinCount, playerSpawn, bombSpawn, wallSpawn;
};

class GivenSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(GivenSettings, FollowTheSettingsFileRules) {
    const SettingsCase& expected = GetParam();
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(Parse(expected.arguments, options, error)) << error;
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
        EXPECT_EQ(ProgramDisplayScale(options, c.desktopDpi), c.scale)
            << (c.line.empty() ? "no -scale" : c.line[1]) << " at " << c.desktopDpi << " DPI";
    }
}

TEST(ProgramOptions, DefaultsScaleWithTheWindow) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"-skin-players", "0"}, options, error));
    FillProgramSettings(options, 1920, 1080);
    EXPECT_EQ(Settings.StartPlayers, 388);
    EXPECT_EQ(Settings.SkinPlayers, 766);
    EXPECT_EQ(Settings.MaxPlayers, 776);
}

}  // namespace
