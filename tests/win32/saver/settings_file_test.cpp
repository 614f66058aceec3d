// The settings file through the private-profile functions, on a file of the
// test's own in the Windows directory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/win32/host_library.h"
#include "shell/win32/settings_file.h"
#include "sim/settings.h"

namespace {

// Exercises loading and saving of the settings against a real profile file. SetUp points the
// global section and file names at the test's file and deletes any leftover, so each test starts
// without stored values. Tests then either plant raw text with Store and call LoadSettings, or
// call SaveSettings and read the raw text back with Stored. Results arrive in the global Settings
// record.
const char TestFile[] = "zorbtest.ini";

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set again before each test because LoadStrings overwrites both names with the real ones.
        std::strcpy(SettingsSection, "ScreenSaver.Zorbek");
        std::strcpy(SettingsFileName, TestFile);
        Remove();
        RECT desktop;
        GetClientRect(GetDesktopWindow(), &desktop);
        // The default counts depend on the screen size, so expectations are written in terms of
        // this value.
        base = ComputeBasePlayers(desktop.right, desktop.bottom);
    }
    void TearDown() override { Remove(); }

    static std::string Path() {
        char directory[MAX_PATH];
        GetWindowsDirectoryA(directory, sizeof directory);
        return std::string(directory) + "\\" + TestFile;
    }
    static void Remove() {
        // With all three arguments null this flushes cached profile data, so values of the deleted
        // file do not linger into the next test.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, TestFile);
        DeleteFileA(Path().c_str());
    }
    static void Store(const char* key, const char* text) {
        WritePrivateProfileStringA(SettingsSection, key, text, TestFile);
    }
    static std::string Stored(const char* key) {
        char text[64];
        // The default text tells an absent key from one stored empty.
        GetPrivateProfileStringA(SettingsSection, key, "<missing>", text, sizeof text, TestFile);
        return text;
    }

    int32_t base = 0;
};

TEST_F(SettingsFile, StringsComeFromTheResources) {
    // The strings are looked up in the test program's own module, so it must contain them too.
    hMainInstance = GetModuleHandleA(nullptr);
    LoadStrings();
    EXPECT_STREQ(SettingsSection, "ScreenSaver.Zorbek");
    EXPECT_STREQ(SettingsFileName, "zorbek.ini");
}

TEST_F(SettingsFile, WithoutAFileLoadsDefaultsAndWritesNothing) {
    LoadSettings();
    EXPECT_EQ(Settings.BasePlayers, base);
    EXPECT_EQ(Settings.StartPlayers, base);
    // With a base of 100 this is 190, and the maximum below is 200.
    EXPECT_EQ(Settings.SkinPlayers, 2 * base - 10);
    EXPECT_EQ(Settings.MaxPlayers, 2 * base);
    EXPECT_EQ(Settings.DoRestart, 1);
    // 73 is 64 + 8 + 1: three bits set, hence a SkinCount of 3.
    EXPECT_EQ(Settings.SkinSelect, 73u);
    EXPECT_EQ(Settings.SkinCount, 3);
    EXPECT_EQ(Settings.PlayerSpawn, 50);
    EXPECT_EQ(Settings.BombSpawn, 25);
    EXPECT_EQ(Settings.WallSpawn, 50);
    EXPECT_EQ(GetFileAttributesA(Path().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFile, StoredValuesFollowTheRules) {
    Store("StartPlayers", "3000000000");  // negative as 32 signed bits: replaced
    Store("SkinPlayers", "777");
    Store("MaxPlayers", "10001");
    Store("DoRestart", "5");
    Store("SkinSelect", "4");  // one skin only
    // Text without digits reads as 0, which is within range and so is kept instead of the default
    // 50.
    Store("PlayerSpawn", "abc");
    // 100 is the highest chance accepted; 101 below falls back to the default.
    Store("BombSpawn", "100");
    Store("WallSpawn", "101");
    LoadSettings();
    EXPECT_EQ(Settings.StartPlayers, base);
    EXPECT_EQ(Settings.SkinPlayers, 777);
    EXPECT_EQ(Settings.MaxPlayers, 2 * base);
    EXPECT_EQ(Settings.DoRestart, 1);
    EXPECT_EQ(Settings.SkinSelect, 73u);
    EXPECT_EQ(Settings.SkinCount, 3);
    EXPECT_EQ(Settings.PlayerSpawn, 0);
    EXPECT_EQ(Settings.BombSpawn, 100);
    EXPECT_EQ(Settings.WallSpawn, 50);

    // Reads as 0, which is a valid value here, so the default of 1 does not return.
    Store("DoRestart", "none");
    LoadSettings();
    EXPECT_EQ(Settings.DoRestart, 0);
}

TEST_F(SettingsFile, SavingWritesEveryKeyAsUnsignedDecimal) {
    Settings = SettingsRecord{3, 7, 90, 1, 0x1FF, 50, 25, 0, 9, 90};
    Settings.StartPlayers = static_cast<int32_t>(3000000000u);
    SaveSettings();
    EXPECT_EQ(Stored("StartPlayers"), "3000000000");
    EXPECT_EQ(Stored("SkinPlayers"), "7");
    EXPECT_EQ(Stored("MaxPlayers"), "90");
    EXPECT_EQ(Stored("DoRestart"), "1");
    EXPECT_EQ(Stored("SkinSelect"), "511");
    EXPECT_EQ(Stored("PlayerSpawn"), "50");
    EXPECT_EQ(Stored("BombSpawn"), "25");
    EXPECT_EQ(Stored("WallSpawn"), "0");
    // The count is not saved; loading derives it again from the bits of SkinSelect.
    EXPECT_EQ(Stored("SkinCount"), "<missing>");

    WriteIntSetting(SettingsSection, "WallSpawn", -1);
    // -1 as 32 unsigned bits is 4294967295.
    EXPECT_EQ(Stored("WallSpawn"), "4294967295");

    // What was saved loads back, the out-of-range count replaced again.
    LoadSettings();
    EXPECT_EQ(Settings.StartPlayers, base);
    // The saved 511 has nine bits set.
    EXPECT_EQ(Settings.SkinCount, 9);
}

}  // namespace
