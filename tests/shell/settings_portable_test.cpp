/*
 * Checks the portable reader of INI settings from the single number up to the filled Settings.
 * Text goes through ProfileTextToInt, a file through ReadProfileSection into a ProfileSection, and
 * ReadProfileSetting then looks up keys there with a default to fall back on. The writing test
 * uses WriteProfileString, compares the file byte for byte and reads it back. The file tests work
 * on real files in the temporary directory and delete them at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "profile_writer.h"
#include "shell/portable/settings_portable.h"
#include "sim/settings.h"

namespace {

TEST(ProfileTextToIntTest, ReadsAsThePlatformDoes) {
    // Results are the low 32 bits taken as signed: 99999999999 less 23 times 2^32 leaves
    // 1215752191, while 4294967295 turns into -1.
    struct Case {
        const char* text;  // null: no such key
        int32_t value;
    } cases[] = {
        {"42", 42},
        {"  \t42", 42},
        {"-7", -7},
        {"4294967295", -1},
        {"4294967296", 0},  // modulo 2^32
        {"3000000000", static_cast<int32_t>(3000000000u)},
        {"99999999999", static_cast<int32_t>(99999999999ull % 4294967296ull)},
        {"12abc", 12},
        {"1 2", 1},
        {"abc", 0},
        {"+5", 5},
        {"-", 0},
        {"--5", 0},
        {"0x1F", 31},
        {"-0x10", -16},
        {"0o17", 15},
        {"0b102", 2},
        {"0X1F", 0},  // prefixes are lower case only
        {"\x01\x1f 7", 7},
        {"12345678901234567890123456789", 1849262357},
        {"123456789012345678901234567890", 1849262357},  // only 29 characters count
        {"", -99},
        {"   ", 0},  // stored values are trimmed: only an empty one falls back
        {nullptr, -99},
    };
    for (const Case& c : cases) {
        std::string text = c.text ? c.text : "";
        // The fallback -99 is no row's parsed value, so it tells a missing or empty text from one
        // that was read as 0.
        EXPECT_EQ(ProfileTextToInt(c.text ? &text : nullptr, -99), c.value)
            << (c.text ? c.text : "(missing)");
    }
}

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

// Binary mode keeps the line ends as given; text mode on Windows would turn "\r\n" into "\r\r\n".
// The stream closes on return, so the reader finds the complete file.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// Binary again, so that the comparisons see the CR bytes. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ProfileFileTest, ReadsOnlyTheNamedSection) {
    std::string path = TempPath("zorbek_profile_read.ini");
    // The wanted section is spelt with other case and extra blanks, sits between two [Other]
    // sections and appears a second time at the end. One line ends in LF alone and the last has no
    // line end at all.
    WriteFile(path,
              "StartPlayers=1\r\n"
              "[Other]\r\n"
              "StartPlayers=2\r\n"
              "  [ screensaver.ZORBEK ]  \r\n"
              "; StartPlayers=3\r\n"
              "  startplayers  =  44  \r\n"
              "StartPlayers=55\r\n"
              "SkinSelect=\r\n"
              "no equals sign\r\n"
              "BombSpawn = 7 thousandths\n"
              "[Other]\r\n"
              "WallSpawn=9\r\n"
              "[ScreenSaver.Zorbek]\r\n"
              "PlayerSpawn=12");
    ProfileSection section;
    ASSERT_TRUE(ReadProfileSection(path.c_str(), "ScreenSaver.Zorbek", section));
    // Passed over on the way to 44 are the 1 before any section, the 2 in [Other], the 3 in a
    // comment and the later 55.
    EXPECT_EQ(ReadProfileSetting("StartPlayers", -1, &section), 44);  // first line wins
    EXPECT_EQ(ReadProfileSetting("SkinSelect", 73, &section), 73);    // empty: default
    EXPECT_EQ(ReadProfileSetting("BombSpawn", -1, &section), 7);
    EXPECT_EQ(ReadProfileSetting("WallSpawn", 50, &section), 50);    // other section
    EXPECT_EQ(ReadProfileSetting("PlayerSpawn", -1, &section), -1);  // only the first section
    EXPECT_EQ(ReadProfileSetting("MaxPlayers", 180, &section), 180);

    // An override acts like the section's line for that key.
    SetProfileValue(section, "startPLAYERS", " 9 ");
    // StartPlayers had a line and changes from 44 to 9; DoRestart had none and is added.
    SetProfileValue(section, "DoRestart", "0");
    EXPECT_EQ(ReadProfileSetting("StartPlayers", -1, &section), 9);
    EXPECT_EQ(ReadProfileSetting("DoRestart", 1, &section), 0);

    ProfileSection missing;
    EXPECT_FALSE(ReadProfileSection(TempPath("zorbek_no_such_file.ini").c_str(),
                                    "ScreenSaver.Zorbek", missing));
    std::remove(path.c_str());
}

TEST(ProfileFileTest, WritesKeysIntoTheirSectionAndKeepsTheRest) {
    std::string path = TempPath("zorbek_profile_write.ini");
    // A file left by a run that stopped at an ASSERT would spoil the check that the writer creates
    // it.
    std::remove(path.c_str());
    ASSERT_TRUE(
        WriteProfileString(path.c_str(), "ScreenSaver.Zorbek", "StartPlayers", "3000000000"));
    EXPECT_EQ(ReadFile(path), "[ScreenSaver.Zorbek]\r\nStartPlayers=3000000000\r\n");

    WriteFile(path,
              "[Other]\r\nA=1\r\n\r\n[ScreenSaver.Zorbek]\r\n; "
              "note\r\nStartPlayers=5\r\n\r\n[Last]\r\nB=2\r\n");
    // The whole line is replaced, so the key takes the caller's spelling while the comment above
    // it stays.
    ASSERT_TRUE(WriteProfileString(path.c_str(), "ScreenSaver.Zorbek", "startplayers", "6"));
    // A new key goes right after the section's last key, before the blank line that parts it from
    // [Last].
    ASSERT_TRUE(WriteProfileString(path.c_str(), "ScreenSaver.Zorbek", "WallSpawn", "4294967295"));
    ASSERT_TRUE(WriteProfileString(path.c_str(), "New", "C", "3"));
    EXPECT_EQ(ReadFile(path),
              "[Other]\r\nA=1\r\n\r\n[ScreenSaver.Zorbek]\r\n; "
              "note\r\nstartplayers=6\r\nWallSpawn=4294967295\r\n"
              "\r\n[Last]\r\nB=2\r\n\r\n[New]\r\nC=3\r\n");

    // What is written reads back as the same 32 bits, and the rules then apply.
    ProfileSection section;
    ASSERT_TRUE(ReadProfileSection(path.c_str(), "ScreenSaver.Zorbek", section));
    EXPECT_EQ(ReadProfileSetting("WallSpawn", 50, &section), -1);
    // ReadProfileSetting serves as FillSettings' callback with the section as its context.
    // WallSpawn stays -1 because a spawn value is refused above 100, not below 0.
    FillSettings(800, 600, ReadProfileSetting, &section);
    EXPECT_EQ(Settings.StartPlayers, 6);
    EXPECT_EQ(Settings.WallSpawn, -1);
    std::remove(path.c_str());
}

}  // namespace
