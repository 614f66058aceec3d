// Settings files that anyone may have edited, loaded by the saver's own
// LoadSettings through the private-profile functions: whatever the bytes,
// every setting ends inside its range or at its documented fallback.
#include <gtest/gtest.h>

#include <windows.h>

#include <bitset>
#include <cstring>
#include <map>
#include <string>

#include "shell/win32/settings_file.h"
#include "sim/settings.h"

namespace {

// A bare name with no path, which the private-profile functions look up in the Windows directory;
// FilePath has to name the same place for the direct file calls.
const char TestFile[] = "zorbhost.ini";
const char Section[] = "ScreenSaver.Zorbek";

std::string FilePath() {
    char directory[MAX_PATH];
    GetWindowsDirectoryA(directory, sizeof directory);
    return std::string(directory) + "\\" + TestFile;
}

// Puts the bytes on disk as they are, since the profile functions could only write well-formed
// keys. It returns void because the ASSERT macros need that.
void WriteRaw(const std::string& bytes) {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, TestFile);  // drop any cached copy
    // CREATE_ALWAYS empties a file left by an earlier test, so no old tail follows shorter bytes.
    HANDLE file = CreateFileA(FilePath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Closed before the length check and before any load: the handle shares nothing, so while it
    // is open no reader could open the file.
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

// Takes std::string rather than C strings so that a line built with an explicit length keeps its
// embedded zero bytes.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string InSection(std::initializer_list<std::string> lines) {
    return "[" + std::string(Section) + "]\r\n" + Lines(lines);
}

// Every field as the rules leave it, whatever was read.
void ExpectInsideTheRules(int32_t base) {
    // The three counts share one range, 1 to 10000, whether they were read or fell back to a
    // default.
    for (int32_t count : {Settings.StartPlayers, Settings.SkinPlayers, Settings.MaxPlayers}) {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 10000);
    }
    EXPECT_TRUE(Settings.DoRestart == 0 || Settings.DoRestart == 1);
    // Only the low nine bits stand for skins. A mask of 73 (1 + 8 + 64) gives 3, and -1 gives 9
    // although its upper bits are set too.
    const int skins = static_cast<int>(std::bitset<9>(Settings.SkinSelect & 0x1FF).count());
    EXPECT_GE(skins, 2);
    EXPECT_EQ(Settings.SkinCount, skins);
    // Only the upper bound is checked, because a negative spawn value is kept as read.
    for (int32_t spawn : {Settings.PlayerSpawn, Settings.BombSpawn, Settings.WallSpawn})
        EXPECT_LE(spawn, 100);
    EXPECT_EQ(Settings.BasePlayers, base);
}

// Reads a setting by its key in the file. A key that is not in the map makes at() throw, so a
// misspelt entry in an expected table fails its test instead of being passed over.
int32_t Field(const std::string& key) {
    static const std::map<std::string, int32_t SettingsRecord::*> fields = {
        {"StartPlayers", &SettingsRecord::StartPlayers},
        {"SkinPlayers", &SettingsRecord::SkinPlayers},
        {"MaxPlayers", &SettingsRecord::MaxPlayers},
        {"DoRestart", &SettingsRecord::DoRestart},
        {"PlayerSpawn", &SettingsRecord::PlayerSpawn},
        {"BombSpawn", &SettingsRecord::BombSpawn},
        {"WallSpawn", &SettingsRecord::WallSpawn},
    };
    // Handled apart from the map and cast to signed, so that an expected "-1" equals a mask with
    // all bits set.
    if (key == "SkinSelect") return static_cast<int32_t>(Settings.SkinSelect);
    return Settings.*fields.at(key);
}

// Expected values are written against the screen's base: "B" stands for
// BasePlayers, "2B-10" and "2B" for the other two count defaults.
struct HostileFile {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::string bytes;
    // Keys left out are not compared with a value; they are still held to the ranges by
    // ExpectInsideTheRules.
    std::map<std::string, std::string> expected;
};

// With a base of 147, "2B-10" gives 284 and "2B" gives 294. Other text must be a decimal number,
// as stoll throws when it finds no digits.
int32_t Expected(const std::string& text, int32_t base) {
    if (text == "B") return base;
    if (text == "2B-10") return 2 * base - 10;
    if (text == "2B") return 2 * base;
    return static_cast<int32_t>(std::stoll(text));
}

// These constants must stay above HostileFiles, which copies them: objects in one source file are
// initialised in the order of their definitions.
const std::map<std::string, std::string> AllDefaults = {
    {"StartPlayers", "B"}, {"SkinPlayers", "2B-10"}, {"MaxPlayers", "2B"}, {"DoRestart", "1"},
    {"SkinSelect", "73"},  {"PlayerSpawn", "50"},    {"BombSpawn", "25"},  {"WallSpawn", "50"}};

// Too large for any integer type, and at 70000 characters also longer than a 16-bit length can
// express.
const std::string LongDigits(70000, '7');
const std::string LongJunk(100000, 'x');

// Each entry aims at one kind of damage. In HugeNumbers, for instance, SkinSelect=1024 sets only
// bit 10, outside the nine skin bits, so no skin is left and the default 73 is expected. In
// MissingSection the keys stand before any header or under [Other], so none belongs to the saver's
// section.
const HostileFile HostileFiles[] = {
    {"NegativeNumbers",
     InSection({"StartPlayers=-5", "SkinPlayers=-1", "MaxPlayers=-10000", "DoRestart=-1",
                "SkinSelect=-1", "PlayerSpawn=-7", "BombSpawn=-2147483648", "WallSpawn=-100"}),
     // Negative counts are out of range; a mask of all ones has nine skins; the
     // spawn values have no lower bound.
     {{"StartPlayers", "B"},
      {"SkinPlayers", "2B-10"},
      {"MaxPlayers", "2B"},
      {"DoRestart", "1"},
      {"SkinSelect", "-1"},
      {"PlayerSpawn", "-7"},
      {"BombSpawn", "-2147483648"},
      {"WallSpawn", "-100"}}},
    {"HugeNumbers",
     InSection({"StartPlayers=10001", "SkinPlayers=4294967295", "MaxPlayers=99999999999999999999",
                "PlayerSpawn=101", "BombSpawn=2147483648", "WallSpawn=" + LongDigits,
                "SkinSelect=1024"}),
     {{"StartPlayers", "B"},
      {"SkinPlayers", "2B-10"},
      {"PlayerSpawn", "50"},
      {"SkinSelect", "73"}}},
    {"Letters",
     InSection({"StartPlayers=many", "SkinPlayers=0x20", "MaxPlayers=12abc", "DoRestart=yes",
                "SkinSelect=all", "PlayerSpawn=high", "BombSpawn=x", "WallSpawn=50%"}),
     // No leading digits read as 0; leading digits stand.
     {{"StartPlayers", "B"},
      {"MaxPlayers", "12"},
      {"DoRestart", "0"},
      {"SkinSelect", "73"},
      {"PlayerSpawn", "0"},
      {"BombSpawn", "0"},
      {"WallSpawn", "50"}}},
    {"EmptyValues",
     InSection({"StartPlayers=", "SkinPlayers=", "MaxPlayers=", "DoRestart=", "SkinSelect=",
                "PlayerSpawn=", "BombSpawn=", "WallSpawn="}),
     AllDefaults},
    {"VeryLongLines",
     InSection({LongJunk, "StartPlayers=123", "SkinPlayers=" + LongDigits,
                "PlayerSpawn=7" + LongJunk, "BombSpawn=3"}),
     {{"StartPlayers", "123"}, {"BombSpawn", "3"}}},
    {"BinaryBytes",
     InSection({std::string("StartPlayers=4\0"
                            "2",
                            16),
                "SkinPlayers=\xff\xfe\x01", std::string("\x00\x01\x02\x7f\x80", 5),
                "MaxPlayers=300", "WallSpawn=\x1b[31m9"}),
     {{"SkinPlayers", "2B-10"}, {"MaxPlayers", "300"}, {"WallSpawn", "0"}}},
    {"MissingSection", Lines({"StartPlayers=5", "[Other]", "SkinPlayers=6", "WallSpawn=7"}),
     AllDefaults},
    {"EmptyFile", "", AllDefaults},
};

// Serves both the parameterised test and the plain TEST_F below, which has no parameter and so
// must not call GetParam.
class HostileSettings : public ::testing::TestWithParam<HostileFile> {
  protected:
    void SetUp() override {
        std::strcpy(SettingsSection, Section);
        std::strcpy(SettingsFileName, TestFile);
        RECT desktop;
        GetClientRect(GetDesktopWindow(), &desktop);
        // A client rectangle starts at 0, 0, so right and bottom are the desktop's width and
        // height. The count defaults depend on them, hence no fixed numbers in the tables.
        base = ComputeBasePlayers(desktop.right, desktop.bottom);
        // Clears what the test before loaded, so a setting that LoadSettings failed to assign
        // cannot pass on an old value.
        Settings = SettingsRecord{};
    }
    void TearDown() override {
        // Lets go of any cached copy before the file is deleted, so nothing carries over into the
        // next test.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, TestFile);
        DeleteFileA(FilePath().c_str());
    }
    int32_t base = 0;
};

TEST_P(HostileSettings, LoadInsideTheRules) {
    WriteRaw(GetParam().bytes);
    LoadSettings();
    // Runs for every file, and is the only check on keys the entry does not list.
    ExpectInsideTheRules(base);
    for (const auto& [key, value] : GetParam().expected)
        EXPECT_EQ(Field(key), Expected(value, base)) << key;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileSettings, ::testing::ValuesIn(HostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that exists but cannot be read (another program holds it open
// without sharing) gives the defaults.
TEST_F(HostileSettings, AFileThatCannotBeReadGivesTheDefaults) {
    // All three values are in range, so they would be accepted if the file were read; 511 and 7
    // differ from the defaults 73 and 50 and would show up.
    WriteRaw(InSection({"StartPlayers=5", "SkinSelect=511", "WallSpawn=7"}));
    // A share mode of 0 makes every other attempt to open the file fail for as long as this handle
    // lives.
    HANDLE held = CreateFileA(FilePath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    LoadSettings();
    // Released only after the load, which needs the file locked, and before TearDown, which could
    // not delete it while it is held.
    CloseHandle(held);
    ExpectInsideTheRules(base);
    for (const auto& [key, value] : AllDefaults)
        EXPECT_EQ(Field(key), Expected(value, base)) << key;
}

}  // namespace
