// The configuration dialog opened on settings files of hostile content: its
// controls show what the loading rules leave, the documented fallbacks.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "wine_driver.h"

namespace {

const int SkinList = 1022;
const int StartField = 1000, SkinField = 1004, MaxField = 1003;
const int RestartBox = 1038;
const int PlayerSlider = 1013, BombSlider = 1020, WallSlider = 1021;
constexpr int SkinTotal = 9;

std::string SettingsPath() { return WindowsDirectoryFile("zorbek.ini"); }

void StoreBytes(const std::string& bytes) {
    std::ofstream file(SettingsPath(), std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::string InSection(const std::string& lines) { return "[ScreenSaver.Zorbek]\r\n" + lines; }

// What the dialog shows, in the order of the file's keys; the skins as a mask.
struct Shown {
    std::string start, skin, max;
    bool restart;
    int player, bomb, wall;
    unsigned skins;
    bool operator==(const Shown& o) const {
        return start == o.start && skin == o.skin && max == o.max && restart == o.restart &&
               player == o.player && bomb == o.bomb && wall == o.wall && skins == o.skins;
    }
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "{" << s.start << ", " << s.skin << ", " << s.max << ", restart " << s.restart
               << ", spawn " << s.player << "/" << s.bomb << "/" << s.wall << ", skins " << s.skins
               << "}";
}

Shown ReadDialog(HWND dialog) {
    auto slider = [&](int id) {
        return static_cast<int>(SendMessageA(GetDlgItem(dialog, id), TBM_GETPOS, 0, 0));
    };
    unsigned skins = 0;
    for (int item = 0; item < SkinTotal; ++item) {
        UINT state = static_cast<UINT>(SendMessageA(GetDlgItem(dialog, SkinList), LVM_GETITEMSTATE,
                                                    item, LVIS_STATEIMAGEMASK)) >>
                     12;
        if (state == 2) skins |= 1u << item;
    }
    return {ControlText(GetDlgItem(dialog, StartField)),
            ControlText(GetDlgItem(dialog, SkinField)),
            ControlText(GetDlgItem(dialog, MaxField)),
            SendMessageA(GetDlgItem(dialog, RestartBox), BM_GETCHECK, 0, 0) == BST_CHECKED,
            slider(PlayerSlider),
            slider(BombSlider),
            slider(WallSlider),
            skins};
}

// On the session's 1024 x 768 screen.
const Shown Defaults = {"147", "284", "294", true, 50, 25, 50, 73};

struct HostileFile {
    const char* name;
    std::string bytes;
    Shown shown;
};

const HostileFile HostileFiles[] = {
    // Negative counts are replaced; a negative spawn value stands and shows
    // its slider at the left end; a mask of all ones ticks all nine skins.
    {"NegativeNumbers",
     InSection("StartPlayers=-5\r\nSkinPlayers=-1\r\nMaxPlayers=-10000\r\nDoRestart=-1\r\n"
               "SkinSelect=-1\r\nPlayerSpawn=-7\r\nBombSpawn=-2147483648\r\nWallSpawn=-100\r\n"),
     {"147", "284", "294", true, 0, 0, 0, 511}},
    // (A number of many digits converts as the platform does; the saver's own
    // test checks only that it lands inside the rules.)
    {"HugeNumbers",
     InSection("StartPlayers=10001\r\nSkinPlayers=4294967295\r\nPlayerSpawn=101\r\n"
               "SkinSelect=1024\r\nWallSpawn=2147483648\r\n"),
     {"147", "284", "294", true, 50, 25, 0, 73}},
    {"Letters",
     InSection("StartPlayers=many\r\nMaxPlayers=12abc\r\nDoRestart=yes\r\nSkinSelect=all\r\n"
               "PlayerSpawn=high\r\nBombSpawn=x\r\nWallSpawn=50%\r\n"),
     {"147", "284", "12", false, 0, 0, 50, 73}},
    {"EmptyValues",
     InSection("StartPlayers=\r\nSkinPlayers=\r\nMaxPlayers=\r\nDoRestart=\r\nSkinSelect=\r\n"
               "PlayerSpawn=\r\nBombSpawn=\r\nWallSpawn=\r\n"),
     Defaults},
    {"VeryLongLines",
     InSection(std::string(100000, 'x') + "\r\nStartPlayers=123\r\nBombSpawn=3\r\n"),
     {"123", "284", "294", true, 50, 3, 50, 73}},
    {"BinaryBytes",
     InSection(std::string("\x00\x01\x02\x7f\x80\r\n", 7) +
               "MaxPlayers=300\r\nSkinPlayers=\xff\xfe\x01\r\n"),
     {"147", "284", "300", true, 50, 25, 50, 73}},
    {"MissingSection", "StartPlayers=5\r\n[Other]\r\nSkinPlayers=6\r\n", Defaults},
};

class HostileSettingsDialog : public ::testing::TestWithParam<HostileFile> {
  protected:
    void TearDown() override { DeleteFileA(SettingsPath().c_str()); }
};

void ExpectDialogShows(const Shown& expected) {
    ChildProcess dialogProcess;
    ASSERT_TRUE(StartProcess(WindowsPath(ZORBEK_SCR_PATH), "/c", &dialogProcess));
    HWND dialog = WaitForProcessWindow(dialogProcess, "#32770", "ZorbekScreensaver");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ReadDialog(dialog), expected);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(dialogProcess.WaitForExit());
}

TEST_P(HostileSettingsDialog, ShowsTheFallbacks) {
    StoreBytes(GetParam().bytes);
    ExpectDialogShows(GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileSettingsDialog, ::testing::ValuesIn(HostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Held open without sharing by another program while the dialog loads it.
TEST_F(HostileSettingsDialog, AFileThatCannotBeReadShowsTheDefaults) {
    StoreBytes(InSection("StartPlayers=5\r\nSkinSelect=511\r\nWallSpawn=7\r\n"));
    HANDLE held = CreateFileA(SettingsPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ExpectDialogShows(Defaults);
    CloseHandle(held);
}

}  // namespace
