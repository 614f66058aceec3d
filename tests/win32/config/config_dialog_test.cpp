// Starts zorbek.scr in configuration mode and works its dialog from outside,
// as a user would: through the controls' messages, the pointer and the screen.
// The settings file is read back with the private-profile functions.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pixels.h"
#include "render/win32/gdi_holders.h"
#include "wine_driver.h"

namespace {

// Control ids of dialog 2003, written out here so that the template is checked too.
const int SkinList = 1022;
const int StartField = 1000, SkinField = 1004, MaxField = 1003;
const int StartArrows = 1017, SkinArrows = 1019, MaxArrows = 1016;
const int RestartBox = 1038;
const int PlayerSlider = 1013, BombSlider = 1020, WallSlider = 1021;
const int GameSiteLink = 1037;
const int DefaultButton = 1032;
const int VersionLabel = 1040;

const char Section[] = "ScreenSaver.Zorbek";
// StoredSettings returns values in this order, and the expected lists follow it. SkinSelect is at
// index 4, which one case reads by number.
const char* const Keys[8] = {"StartPlayers", "SkinPlayers", "MaxPlayers", "DoRestart",
                             "SkinSelect",   "PlayerSpawn", "BombSpawn",  "WallSpawn"};
// What the file holds after OK on a fresh 1024 x 768 screen.
const std::vector<std::string> ScreenDefaults = {"147", "284", "294", "1", "73", "50", "25", "50"};

// The full path matters for the plain file calls, which would otherwise look in the current
// directory.
std::string SettingsPath() { return WindowsDirectoryFile("zorbek.ini"); }

// The file's bytes, empty when there is no file.
std::string ReadFile(const std::string& path) { return ReadBytes(path).value_or(""); }

// Written as plain text rather than through the profile functions, whose
// in-process cache would outlive the deletions between cases.
void StoreSettings(const std::map<std::string, std::string>& values) {
    // Truncation drops whatever an earlier case stored. Keys absent from `values` stay out of the
    // file, so a case can check what the saver fills in for them.
    std::ofstream file(SettingsPath(), std::ios::binary | std::ios::trunc);
    file << "[" << Section << "]\r\n";
    for (const auto& entry : values) file << entry.first << "=" << entry.second << "\r\n";
}

std::vector<std::string> StoredSettings() {
    std::vector<std::string> values;
    for (const char* key : Keys) {
        char text[64];
        // The fallback text marks an absent key, so it cannot be taken for an empty or zero value.
        // With no file at all, each of the eight entries is "<missing>".
        GetPrivateProfileStringA(Section, key, "<missing>", text, sizeof text,
                                 SettingsPath().c_str());
        values.push_back(text);
    }
    return values;
}

// One run of zorbek.scr with its dialog, ended by force if it outlives the case.
struct SaverRun {
    // Its destructor ends the saver, so a case that leaves early through a failed ASSERT does not
    // leave one running.
    ChildProcess process;
    // Stays null until StartSaver finds the window, and is of use only while the process runs.
    HWND dialog = nullptr;

    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    bool Running() const { return process.Running(); }
    bool WaitForExit() { return process.WaitForExit(); }
};

// Starts the saver with the given switches and waits for its dialog.
void StartSaver(SaverRun& run, const std::string& switches) {
    // A failed ASSERT returns from this function alone. The cases therefore wrap the call in
    // ASSERT_NO_FATAL_FAILURE, or they would go on with a null dialog.
    ASSERT_TRUE(StartProcess(WindowsPath(ZORBEK_SCR_PATH), switches, &run.process))
        << "switches \"" << switches << "\"";
    // "#32770" is the window class the system gives to dialog boxes.
    run.dialog = WaitForProcessWindow(run.process, "#32770", "ZorbekScreensaver");
    ASSERT_TRUE(run.dialog) << "no dialog from switches \"" << switches << "\"";
}

void OpenDialog(SaverRun& run) { StartSaver(run, "/c"); }

void SetText(HWND window, const std::string& text) {
    // The system copies the text of WM_SETTEXT between processes, so this needs no RemoteBlock.
    SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Sent rather than posted: the saver has handled the click when this returns, so the dialog can be
// read straight afterwards.
void Press(SaverRun& run, int button) { SendMessageA(run.Item(button), BM_CLICK, 0, 0); }

// Memory inside the saver process, for the list-view messages that take pointers.
struct RemoteBlock {
    // List-view messages are not translated between processes: the saver takes the pointer in them
    // as its own address. The structure is therefore written into memory allocated there, and the
    // answer is read back from it. `address` must not be dereferenced here. Raw structures are
    // copied, so driver and saver must agree on their layout, pointer size included.
    HANDLE process;
    char* address;
    explicit RemoteBlock(const SaverRun& run, size_t size)
        : process(run.process.info.hProcess),
          address(static_cast<char*>(
              VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))) {}
    // MEM_RELEASE frees the whole allocation and requires a size of zero. The process handle
    // belongs to the SaverRun, which must outlive the block.
    ~RemoteBlock() { VirtualFreeEx(process, address, 0, MEM_RELEASE); }
    template <typename T>
    void Put(const T& value, size_t offset = 0) {
        // `address` is a char pointer, so offsets count bytes. T must be a type that can be copied
        // byte by byte.
        WriteProcessMemory(process, address + offset, &value, sizeof value, nullptr);
    }
    template <typename T>
    T Get(size_t offset = 0) const {
        T value = {};
        ReadProcessMemory(process, address + offset, &value, sizeof value, nullptr);
        return value;
    }
};

int SkinCount(const SaverRun& run) {
    return static_cast<int>(SendMessageA(run.Item(SkinList), LVM_GETITEMCOUNT, 0, 0));
}

UINT BoxState(const SaverRun& run, int item) {
    // The state image index sits in bits 12 to 15. For a list with check boxes 1 is an empty box
    // and 2 a ticked one, so 0x2000 comes out as 2.
    return static_cast<UINT>(
               SendMessageA(run.Item(SkinList), LVM_GETITEMSTATE, item, LVIS_STATEIMAGEMASK)) >>
           12;
}

// Skins whose box is ticked, as a mask.
unsigned TickedSkins(const SaverRun& run) {
    // Bit n stands for item n, as in SkinSelect: items 0, 3 and 6 give 1 + 8 + 64 = 73.
    unsigned mask = 0;
    for (int item = 0; item < SkinCount(run); ++item)
        if (BoxState(run, item) == 2) mask |= 1u << item;
    return mask;
}

void TickSkin(const SaverRun& run, int item, bool ticked) {
    RemoteBlock block(run, sizeof(LVITEMA));
    LVITEMA state = {};
    // The mask limits the change to the check box, so selection and focus of the item stay as they
    // are.
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1);
    block.Put(state);
    SendMessageA(run.Item(SkinList), LVM_SETITEMSTATE, item,
                 reinterpret_cast<LPARAM>(block.address));
}

std::string SkinText(const SaverRun& run, int item) {
    // One allocation holds the request and, right behind it, the 64 characters of text it points
    // to.
    RemoteBlock block(run, sizeof(LVITEMA) + 64);
    LVITEMA request = {};
    request.iSubItem = 0;
    // This address is valid in the saver, which is where the list view writes the text.
    request.pszText = block.address + sizeof(LVITEMA);
    request.cchTextMax = 64;
    block.Put(request);
    SendMessageA(run.Item(SkinList), LVM_GETITEMTEXTA, item,
                 reinterpret_cast<LPARAM>(block.address));
    char text[64];
    // Fetches the text one byte at a time from behind the structure, then closes it with a NUL in
    // case the text filled the buffer.
    for (size_t i = 0; i < sizeof text; ++i) text[i] = block.Get<char>(sizeof(LVITEMA) + i);
    text[sizeof text - 1] = '\0';
    return text;
}

// Item rectangle in screen coordinates.
RECT SkinRect(const SaverRun& run, int item, int part) {
    RemoteBlock block(run, sizeof(RECT));
    // LVM_GETITEMRECT takes the wanted part, such as LVIR_BOUNDS or LVIR_ICON, in the `left`
    // member and overwrites the structure with the rectangle.
    RECT rect = {part, 0, 0, 0};
    block.Put(rect);
    SendMessageA(run.Item(SkinList), LVM_GETITEMRECT, item,
                 reinterpret_cast<LPARAM>(block.address));
    rect = block.Get<RECT>();
    // A RECT is handled as two points, its corners, and the null window stands for the screen.
    MapWindowPoints(run.Item(SkinList), nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int SliderPosition(const SaverRun& run, int slider) {
    return static_cast<int>(SendMessageA(run.Item(slider), TBM_GETPOS, 0, 0));
}

// Everything the dialog shows of the eight settings.
struct Shown {
    // The fields are kept as text, so a separator in "10,000" or an emptied field would show up as
    // a difference.
    std::string start, skin, max;
    LRESULT restart;
    int player, bomb, wall;
    unsigned skins;
    bool operator==(const Shown& other) const {
        return start == other.start && skin == other.skin && max == other.max &&
               restart == other.restart && player == other.player && bomb == other.bomb &&
               wall == other.wall && skins == other.skins;
    }
};

// Lets a failed comparison print both states in readable form instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << "{" << shown.start << ", " << shown.skin << ", " << shown.max << ", restart "
               << shown.restart << ", spawn " << shown.player << "/" << shown.bomb << "/"
               << shown.wall << ", skins " << shown.skins << "}";
}

Shown ReadDialog(const SaverRun& run) {
    // The order must follow the members of Shown. It differs from Keys: the skins come last here
    // but fifth in the file.
    return {
        ControlText(run.Item(StartField)), ControlText(run.Item(SkinField)),
        ControlText(run.Item(MaxField)),   SendMessageA(run.Item(RestartBox), BM_GETCHECK, 0, 0),
        SliderPosition(run, PlayerSlider), SliderPosition(run, BombSlider),
        SliderPosition(run, WallSlider),   TickedSkins(run)};
}

// The same settings as ScreenDefaults in the order of Shown, with 73 ticking the first, fourth and
// seventh skin.
const Shown DefaultsShown = {"147", "284", "294", BST_CHECKED, 50, 25, 50, 73};

// A stored file that differs from the defaults in every key.
const std::map<std::string, std::string> EveryKeyChanged = {
    {"StartPlayers", "5"}, {"SkinPlayers", "6"}, {"MaxPlayers", "10000"}, {"DoRestart", "0"},
    {"SkinSelect", "511"}, {"PlayerSpawn", "0"}, {"BombSpawn", "100"},    {"WallSpawn", "7"}};

class ConfigDialog : public testing::Test {
  protected:
    void SetUp() override {
        // Each test starts without a settings file, so the saver falls back to its defaults, and
        // with an empty log, so a recorded address must come from this test.
        DeleteFileA(SettingsPath().c_str());
        ClearAddressLog();
    }
};

// ---------------------------------------------------------------------------

TEST_F(ConfigDialog, ShowsTheTemplate) {
    SaverRun run;
    ASSERT_NO_FATAL_FAILURE(OpenDialog(run));

    // Stops here on a wrong count, since the loop below asks for nine items by index.
    ASSERT_EQ(SkinCount(run), 9);
    for (int item = 0; item < 9; ++item)
        EXPECT_EQ(SkinText(run, item), "Skin " + std::to_string(item + 1));
    EXPECT_EQ(SendMessageA(run.Item(SkinList), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0),
              LVS_EX_CHECKBOXES);

    // Each up-down works its own field, within 1 .. 10000.
    const int arrows[][2] = {
        {StartArrows, StartField}, {SkinArrows, SkinField}, {MaxArrows, MaxField}};
    for (const auto& pair : arrows) {
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(run.Item(pair[0]), UDM_GETBUDDY, 0, 0)),
                  run.Item(pair[1]));
        // UDM_GETRANGE packs the upper limit into the low word and the lower limit into the high
        // word.
        LRESULT range = SendMessageA(run.Item(pair[0]), UDM_GETRANGE, 0, 0);
        EXPECT_EQ(HIWORD(range), 1);
        EXPECT_EQ(LOWORD(range), 10000);
    }
    for (int slider : {PlayerSlider, BombSlider, WallSlider}) {
        EXPECT_EQ(SendMessageA(run.Item(slider), TBM_GETRANGEMIN, 0, 0), 0);
        EXPECT_EQ(SendMessageA(run.Item(slider), TBM_GETRANGEMAX, 0, 0), 100);
    }

    EXPECT_EQ(ControlText(run.Item(GameSiteLink)), ZORBEK_GAME_SITE_ADDRESS);
    EXPECT_EQ(ControlText(run.Item(VersionLabel)), "0.2b");
    EXPECT_FALSE(IsWindowEnabled(run.Item(VersionLabel)));

    // The first tab stop, the skin list, has the focus, and Tab walks the
    // template order, the arrows and texts left out.
    const int tabOrder[] = {SkinList,   StartField,   SkinField,     MaxField,
                            RestartBox, PlayerSlider, BombSlider,    WallSlider,
                            IDOK,       IDCANCEL,     DefaultButton, SkinList};
    // The list stands at both ends of the order, so the last step also proves that Tab wraps round
    // from the last button.
    for (int id : tabOrder) {
        SCOPED_TRACE("tab stop " + std::to_string(id));
        HWND focus = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            GUITHREADINFO thread = {};
            thread.cbSize = sizeof thread;
            // GetFocus knows only the windows of the calling thread's own queue, so the focus is
            // asked for by the saver's thread id. The key takes effect in the saver's own time,
            // hence the polling.
            GetGUIThreadInfo(run.process.info.dwThreadId, &thread);
            focus = thread.hwndFocus;
            return focus == run.Item(id);
        }));
        // Posted, because dialog navigation is done in the saver's message loop. A sent message
        // would go straight to the control and skip it.
        PostMessageA(focus, WM_KEYDOWN, VK_TAB, 0);
        PostMessageA(focus, WM_KEYUP, VK_TAB, 0);
    }
}

TEST_F(ConfigDialog, ShowsTheStoredSettings) {
    struct Case {
        const char* name;
        // An empty map means that no file is written at all, rather than a file with an empty
        // section.
        std::map<std::string, std::string> stored;
        Shown shown;
    };
    // 511 has all nine skin bits set. 585 is 512 + 73: bit 9 belongs to no skin, so the dialog
    // shows 73. 4294967295 is -1 when taken as a signed 32-bit number, and its slider is expected
    // at 0, like that of -20. Keys that a case leaves out are expected at their defaults.
    const Case cases[] = {
        {"no file: the defaults for this screen", {}, DefaultsShown},
        {"every key changed", EveryKeyChanged, {"5", "6", "10000", BST_UNCHECKED, 0, 100, 7, 511}},
        {"negative spawn values sit at the left end, bits above the ninth skin do not show",
         {{"SkinSelect", "585"},
          {"PlayerSpawn", "4294967295"},
          {"BombSpawn", "-20"},
          {"WallSpawn", "99"}},
         {"147", "284", "294", BST_CHECKED, 0, 0, 99, 73}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so the file of the previous table row has to be
        // removed here.
        DeleteFileA(SettingsPath().c_str());
        if (!c.stored.empty()) StoreSettings(c.stored);
        // Declared inside the loop, so the saver of one row is ended before the next row changes
        // the file.
        SaverRun run;
        ASSERT_NO_FATAL_FAILURE(OpenDialog(run));
        EXPECT_EQ(ReadDialog(run), c.shown);
    }
}

TEST_F(ConfigDialog, ArrowsStepTheFieldsWithinTheirRange) {
    struct Case {
        const char* before;
        WPARAM key;
        const char* after;
    };
    // The rows at 10000 and 1 check that a step past either end leaves the value alone.
    const Case cases[] = {{"147", VK_UP, "148"},
                          {"9999", VK_UP, "10000"},  // no thousands separator
                          {"10000", VK_UP, "10000"},
                          {"1", VK_DOWN, "1"}};
    // One dialog serves all the rows, since each begins by setting its field afresh.
    SaverRun run;
    ASSERT_NO_FATAL_FAILURE(OpenDialog(run));
    for (int field : {StartField, SkinField, MaxField}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(field) + ": " + c.before);
            SetText(run.Item(field), c.before);
            // The key goes to the edit field, not to the arrows, so this also needs the up-down to
            // watch the keys of its field. As it is sent, the new text can be read at once.
            SendMessageA(run.Item(field), WM_KEYDOWN, c.key, 0);
            SendMessageA(run.Item(field), WM_KEYUP, c.key, 0);
            EXPECT_EQ(ControlText(run.Item(field)), c.after);
        }
    }
}

TEST_F(ConfigDialog, OkWritesWhatTheControlsShow) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        // Runs on the open dialog before it is confirmed, and stands for what the user changes.
        std::function<void(SaverRun&)> edit;
        std::vector<std::string> written;
        bool byEnter = false;  // confirmed with Enter instead of the OK button
    };
    const Case cases[] = {
        {"no change, no file: all eight keys", {}, [](SaverRun&) {}, ScreenDefaults},
        {"Enter, no change, stored values",
         EveryKeyChanged,
         [](SaverRun&) {},
         {"5", "6", "10000", "0", "511", "0", "100", "7"},
         true},
        {"empty, non-numeric and too large counts are saved as read",
         {},
         [](SaverRun& run) {
             // An empty field and one with letters are expected in the file as 0. 20000 is
             // expected unchanged, although the arrows stop at 10000: typed text is not held to
             // their range.
             SetText(run.Item(StartField), "");
             SetText(run.Item(SkinField), "lots");
             SetText(run.Item(MaxField), "20000");
         },
         {"0", "0", "20000", "1", "73", "50", "25", "50"}},
        {"a stored negative spawn value is saved as the slider's left end",
         {{"PlayerSpawn", "4294967295"}, {"WallSpawn", "-3"}},
         [](SaverRun&) {},
         {"147", "284", "294", "1", "73", "0", "25", "0"}},
        {"every control changed",
         {},
         [](SaverRun& run) {
             SetText(run.Item(StartField), "1");
             SetText(run.Item(SkinField), "2");
             SetText(run.Item(MaxField), "3");
             SendMessageA(run.Item(RestartBox), BM_CLICK, 0, 0);
             SendMessageA(run.Item(PlayerSlider), TBM_SETPOS, TRUE, 10);
             SendMessageA(run.Item(BombSlider), TBM_SETPOS, TRUE, 100);
             SendMessageA(run.Item(WallSlider), TBM_SETPOS, TRUE, 0);
             // The list starts with 73, the bits 0, 3 and 6. Clearing bit 0 leaves 72, and setting
             // bits 1 and 8 adds 2 and 256, which makes the expected 330.
             TickSkin(run, 0, false);
             TickSkin(run, 1, true);
             TickSkin(run, 8, true);
         },
         {"1", "2", "3", "0", "330", "10", "100", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(SettingsPath().c_str());
        if (!c.stored.empty()) StoreSettings(c.stored);
        SaverRun run;
        ASSERT_NO_FATAL_FAILURE(OpenDialog(run));
        c.edit(run);
        if (c.byEnter) {
            // Enter is posted to the list, so it reaches the dialog's message loop, which turns it
            // into the default button. The case thus also checks that OK is that button.
            PostMessageA(run.Item(SkinList), WM_KEYDOWN, VK_RETURN, 0);
            PostMessageA(run.Item(SkinList), WM_KEYUP, VK_RETURN, 0);
        } else {
            Press(run, IDOK);
        }
        // The file is read once the saver has ended, when it can no longer be writing.
        ASSERT_TRUE(run.WaitForExit());
        EXPECT_EQ(StoredSettings(), c.written);
    }
}

TEST_F(ConfigDialog, OneTickedSkinIsSavedAndReloadedAsTheDefaultSkins) {
    {
        SaverRun run;
        ASSERT_NO_FATAL_FAILURE(OpenDialog(run));
        // Leaves the fifth box as the only ticked one: 1 << 4 is 16.
        for (int item = 0; item < 9; ++item) TickSkin(run, item, item == 4);
        ASSERT_EQ(TickedSkins(run), 16u);
        Press(run, IDOK);
        ASSERT_TRUE(run.WaitForExit());
    }
    // Index 4 of Keys is SkinSelect.
    EXPECT_EQ(StoredSettings()[4], "16");

    SaverRun reopened;
    ASSERT_NO_FATAL_FAILURE(OpenDialog(reopened));
    // The file still holds 16, yet the dialog is expected to open with the default mask 73. A lone
    // skin is saved as ticked but not shown again on the next start.
    EXPECT_EQ(TickedSkins(reopened), 73u);
}

TEST_F(ConfigDialog, ClosingWithoutOkWritesNothing) {
    struct Way {
        const char* name;
        std::function<void(SaverRun&)> close;
    };
    const Way ways[] = {
        {"Cancel", [](SaverRun& run) { Press(run, IDCANCEL); }},
        {"Esc",
         [](SaverRun& run) {
             // Posted so that it passes through the dialog's message loop, which turns Esc into
             // Cancel.
             PostMessageA(run.Item(SkinList), WM_KEYDOWN, VK_ESCAPE, 0);
             PostMessageA(run.Item(SkinList), WM_KEYUP, VK_ESCAPE, 0);
         }},
        {"close box", [](SaverRun& run) { PostMessageA(run.dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way& way : ways) {
        // Three ways of closing, with and without a file, with and without Default pressed, make
        // twelve runs.
        for (bool stored : {false, true}) {
            for (bool afterDefault : {false, true}) {
                SCOPED_TRACE(std::string(way.name) + (stored ? ", stored file" : ", no file") +
                             (afterDefault ? ", after Default" : ""));
                DeleteFileA(SettingsPath().c_str());
                if (stored) StoreSettings(EveryKeyChanged);
                // Without a file this is empty, as it would be for an empty file. The FileExists
                // check below tells the two apart.
                std::string before = ReadFile(SettingsPath());
                SaverRun run;
                ASSERT_NO_FATAL_FAILURE(OpenDialog(run));
                // Gives the dialog an unsaved change, so a saver that stored its fields on closing
                // would be caught.
                SetText(run.Item(StartField), "12");
                // Default fills the controls again, and that too must not reach the file without
                // OK.
                if (afterDefault) Press(run, DefaultButton);
                way.close(run);
                ASSERT_TRUE(run.WaitForExit());
                EXPECT_EQ(FileExists(SettingsPath()), stored);
                EXPECT_EQ(ReadFile(SettingsPath()), before);
            }
        }
    }
}

TEST_F(ConfigDialog, DefaultShowsTheScreenDefaultsAndOkSavesThem) {
    // Every stored value differs from its default, so a control that Default failed to reset would
    // show.
    StoreSettings(EveryKeyChanged);
    std::string before = ReadFile(SettingsPath());
    SaverRun run;
    ASSERT_NO_FATAL_FAILURE(OpenDialog(run));
    // An edit made in the dialog has to give way to the defaults just as the stored values do.
    SetText(run.Item(SkinField), "77");

    Press(run, DefaultButton);
    EXPECT_EQ(ReadDialog(run), DefaultsShown);
    EXPECT_TRUE(run.Running());
    // Default changes the controls alone; the file keeps its old bytes until OK.
    EXPECT_EQ(ReadFile(SettingsPath()), before);

    Press(run, IDOK);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(StoredSettings(), ScreenDefaults);
}

// ---------------------------------------------------------------------------
// Pixels and the pointer.

// A screen area as 0x00RRGGBB values, top row first.
struct Pixels {
    // For a screen grab these are screen coordinates; for the player sheet the area starts at 0,
    // 0. Right and bottom lie just outside.
    RECT area;
    std::vector<DWORD> colour;
    int Width() const { return area.right - area.left; }
    int Height() const { return area.bottom - area.top; }
    // Rows follow one another without gaps: in an area 10 wide, the pixel at x 2, y 1 is element
    // 12. Nothing checks the range, so x and y must lie inside the area.
    DWORD At(int x, int y) const { return colour[y * Width() + x] & 0xFFFFFF; }  // area-relative
};

Pixels GrabScreen(const RECT& area) {
    Pixels pixels = {area, {}};
    std::vector<uint32_t> read =
        ReadScreenPixels(area.left, area.top, pixels.Width(), pixels.Height());
    pixels.colour.assign(read.begin(), read.end());
    return pixels;
}

const DWORD White = 0xFFFFFF, Magenta = 0xFF00FF, Red = 0xFF0000, Blue = 0x0000FF;

// The player sheet of the saver under test, as 0x00RRGGBB values.
Pixels LoadPlayerSheet() {
    // Stays 0 x 0 if the saver or its bitmap cannot be loaded, which the size checks of the
    // calling test then report.
    Pixels sheet = {};
    // Loaded as a data file, the saver gives access to its resources without any of its code being
    // run.
    HMODULE saver =
        LoadLibraryExA(WindowsPath(ZORBEK_SCR_PATH).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    {
        // The block ends the bitmap's holder before the module is freed. LR_CREATEDIBSECTION keeps
        // the colours of the resource instead of converting them to the display's format, so
        // magenta stays exact.
        GdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(
            LoadImageA(saver, MAKEINTRESOURCEA(132), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        BITMAP info = {};
        if (bitmap.valid() && GetObjectA(bitmap.get(), sizeof info, &info)) {
            sheet.area = {0, 0, info.bmWidth, info.bmHeight};
            std::vector<uint32_t> read =
                ReadBitmapPixels(bitmap.get(), info.bmWidth, info.bmHeight);
            sheet.colour.assign(read.begin(), read.end());
        }
    }
    if (saver) FreeLibrary(saver);
    return sheet;
}

// Where the 23 x 23 block `icon` appears in `screen`, if anywhere.
bool FindBlock(const Pixels& screen, const std::vector<DWORD>& icon, POINT& at) {
    // Tries each position where the whole block fits, row by row, and takes the first exact match.
    // An area smaller than 23 either way has none. `at` is set in screen coordinates, and only on
    // success.
    for (int y = 0; y + 23 <= screen.Height(); ++y)
        for (int x = 0; x + 23 <= screen.Width(); ++x) {
            bool same = true;
            // i runs through the block row by row: 25 is column 2 of row 1. The first differing
            // pixel ends the comparison.
            for (int i = 0; same && i < 23 * 23; ++i)
                same = screen.At(x + i % 23, y + i / 23) == icon[i];
            if (same) {
                at = {screen.area.left + x, screen.area.top + y};
                return true;
            }
        }
    return false;
}

TEST_F(ConfigDialog, SkinIconsAreTheSpritesOnWhite) {
    Pixels sheet = LoadPlayerSheet();
    ASSERT_GE(sheet.Width(), 23);
    // The sprites lie 24 rows apart, of which 23 are compared, so nine skins need 216 rows.
    ASSERT_GE(sheet.Height(), 9 * 24);

    SaverRun run;
    ASSERT_NO_FATAL_FAILURE(OpenDialog(run));
    // A background that no sprite uses, so the icon's own white square stands out.
    const COLORREF teal = RGB(0, 128, 128);
    // Both colours are needed, since the text has a background of its own. They travel as plain
    // numbers, so no memory in the saver is required.
    SendMessageA(run.Item(SkinList), LVM_SETBKCOLOR, 0, teal);
    SendMessageA(run.Item(SkinList), LVM_SETTEXTBKCOLOR, 0, teal);
    InvalidateRect(run.Item(SkinList), nullptr, TRUE);
    // The saver repaints in its own time; without a pause the grab could still show the old
    // background.
    Pause(0.5);

    for (int skin = 0; skin < 9; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        // The standing front sprite, its magenta ground turned white.
        std::vector<DWORD> icon(23 * 23);
        // Without any magenta in the sprite the comparison would pass even if the saver never
        // replaced the colour.
        bool hasKey = false;
        for (int i = 0; i < 23 * 23; ++i) {
            // Skin 2 starts at sheet row 48, so its element 25 is read at column 2, row 49.
            DWORD colour = sheet.At(i % 23, skin * 24 + i / 23);
            hasKey |= colour == Magenta;
            icon[i] = colour == Magenta ? White : colour;
        }
        ASSERT_TRUE(hasKey) << "the sprite has no magenta ground to test against";

        RECT row = SkinRect(run, skin, LVIR_BOUNDS);
        // Only this row is grabbed, so an icon that was drawn in another skin's row is not
        // accepted here.
        Pixels shown = GrabScreen(row);
        POINT at;
        ASSERT_TRUE(FindBlock(shown, icon, at));
        // Exactly 23 x 23: nothing white around the block but the check box.
        RECT box = SkinRect(run, skin, LVIR_ICON);
        // The block has to begin exactly where the list view places the icon, not merely somewhere
        // in the row.
        EXPECT_EQ(at.x, box.left);
        EXPECT_EQ(box.right - box.left, 23);
        // Walks along the lines just above and below the block, one pixel beyond it at either end,
        // so that the corners are covered. A larger white square would be seen here.
        for (int x = at.x - 1; x <= at.x + 23; ++x) {
            for (int y : {at.y - 1, at.y + 23}) {
                // Those lines may fall outside the grabbed row, where there is no pixel to read.
                if (y >= row.top && y < row.bottom) {
                    EXPECT_NE(shown.At(x - row.left, y - row.top), White);
                }
            }
        }
        // The same test for the column to the right, left out if the icon reaches the end of the
        // row.
        if (at.x + 23 < row.right) {
            for (int y = at.y; y < at.y + 23; ++y)
                EXPECT_NE(shown.At(at.x + 23 - row.left, y - row.top), White);
        }
    }
}

// Counts of pure red and pure blue pixels over a window.
struct LinkColours {
    int red = 0, blue = 0, other = 0;
};

LinkColours ColoursOf(HWND window) {
    RECT area;
    GetWindowRect(window, &area);
    Pixels pixels = GrabScreen(area);
    // Takes the top right pixel as the background, so the text must not reach that corner. Pixels
    // that are neither background, red nor blue are counted in `other`, such as blended edges of
    // letters.
    DWORD ground = pixels.At(pixels.Width() - 1, 0);
    LinkColours counts;
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x) {
            DWORD colour = pixels.At(x, y);
            if (colour == Red)
                ++counts.red;
            else if (colour == Blue)
                ++counts.blue;
            else if (colour != ground)
                ++counts.other;
        }
    return counts;
}

// Moves the pointer as the mouse would, so the windows under it get the moves.
void MovePointer(int x, int y) {
    SetCursorPos(x, y);
    // A move by zero leaves the pointer where SetCursorPos put it but enters the system as mouse
    // input, so the window beneath is told about it.
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
}

std::vector<std::string> OpenedAddresses() { return ReadAddressLog(); }

// The pointer's shape as the X server shows it (see x_cursor.c).
std::string PointerShape() {
    char directory[MAX_PATH];
    // The reader's line goes through a file in the temporary directory, which ends with a
    // backslash as GetTempPath gives it.
    GetTempPathA(sizeof directory, directory);
    std::string outputPath = std::string(directory) + "zorbek-pointer.txt";
    // The TRUE makes the file handle inheritable. Together with the TRUE passed to CreateProcess,
    // this lets the reader write to it as its standard output.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    // CREATE_ALWAYS empties the file, so the line of an earlier call cannot be mistaken for the
    // new one. Shared reading lets this process look into the file while the reader still has it
    // open.
    HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    std::string commandLine = WindowsPath(X_CURSOR_PATH);
    PROCESS_INFORMATION reader = {};
    BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &reader);
    // The started program has its own inherited handle, so ours can go whether or not the start
    // worked.
    CloseHandle(output);
    // This text equals no shape, so a comparison with the hand fails and the message says why.
    if (!started) return "x_cursor did not start";
    CloseHandle(reader.hProcess);
    CloseHandle(reader.hThread);
    // A host program's handle does not wait for its end; its one line does.
    std::string shape;
    WaitUntil([&] {
        shape = ReadFile(outputPath);
        // The closing line feed shows that the line is complete; without this test, half a name
        // might be returned. After a timeout the result is whatever has been written, possibly
        // nothing.
        return !shape.empty() && shape.back() == '\n';
    });
    return shape;
}

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window of this process whose class pointer is the system hand, clear of the dialog.
struct HandWindow {
    HWND window;
    // The middle of the window created below: 10 + 100 / 2 in both directions.
    POINT centre = {60, 60};
    HandWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = PlainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_HAND);
        windowClass.lpszClassName = "ZorbekDriverHand";
        RegisterClassA(&windowClass);
        // No activation, neither by the style nor by the way it is shown, so the dialog keeps the
        // focus while this window is up.
        window = CreateWindowExA(WS_EX_NOACTIVATE, "ZorbekDriverHand", "", WS_POPUP, 10, 10, 100,
                                 100, nullptr, nullptr, windowClass.hInstance, nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        // Lets the window handle the messages of its creation and showing before the pointer is
        // moved over it.
        PumpMessages();
    }
    ~HandWindow() {
        DestroyWindow(window);
        PumpMessages();
    }
};

TEST_F(ConfigDialog, LinkHoversOpensAndKeepsTheDialog) {
    SaverRun run;
    ASSERT_NO_FATAL_FAILURE(OpenDialog(run));
    HWND link = run.Item(GameSiteLink);
    RECT area;
    GetWindowRect(link, &area);
    const int middle = (area.top + area.bottom) / 2;
    // Close to the left edge, because the control may be wider than its text.
    const POINT onText = {area.left + 4, middle};
    // Blank dialog ground on every side of the link, inside its group box.
    const POINT exits[] = {{area.left - 12, middle},
                           {area.right + 12, middle},
                           {onText.x, area.top - 6},
                           {onText.x, area.bottom + 6}};

    // The system hand as this process shows it, beside the dialog.
    std::string handShape;
    {
        // The block removes the window again before the link itself is tested.
        HandWindow hand;
        ASSERT_TRUE(hand.window);
        MovePointer(hand.centre.x, hand.centre.y);
        Pause(0.3);
        handShape = PointerShape();
    }
    MovePointer(exits[0].x, exits[0].y);
    Pause(0.3);
    // If the pointer beside the link were already the hand, the later checks for the hand would
    // prove nothing.
    ASSERT_NE(PointerShape(), handShape);

    // The counts without the pointer are the measure for all later ones. Blue must be present and
    // red absent, or the colour change could not be seen.
    LinkColours idle = ColoursOf(link);
    EXPECT_GT(idle.blue, 0);
    EXPECT_EQ(idle.red, 0);

    // Red with the hand while the pointer is on the text, blue again once it
    // leaves on any side; no other colour ever.
    for (const POINT& exit : exits) {
        SCOPED_TRACE("leaving to " + std::to_string(exit.x) + "," + std::to_string(exit.y));
        MovePointer(onText.x, onText.y);
        // The saver learns of the move and repaints in its own time, so the colour is polled for.
        EXPECT_TRUE(WaitUntil([&] { return ColoursOf(link).red > 0; }));
        LinkColours hovered = ColoursOf(link);
        EXPECT_EQ(hovered.blue, 0);
        // As many red pixels now as blue ones before: the text changes its colour but not its
        // shape, so an added underline or a shifted letter would be noticed.
        EXPECT_EQ(hovered.red, idle.blue);
        EXPECT_EQ(hovered.other, idle.other);
        EXPECT_EQ(PointerShape(), handShape);

        MovePointer(exit.x, exit.y);
        EXPECT_TRUE(WaitUntil([&] { return ColoursOf(link).red == 0; }));
        LinkColours left = ColoursOf(link);
        // Leaving must bring back the idle picture in full, not just remove the red.
        EXPECT_EQ(left.blue, idle.blue);
        EXPECT_EQ(left.other, idle.other);
    }

    // A click opens exactly the shown address, once, and the dialog stays.
    std::string address = ControlText(link);
    MovePointer(onText.x, onText.y);
    EXPECT_TRUE(WaitUntil([&] { return ColoursOf(link).red > 0; }));
    // The click lands wherever the pointer is, which is why the link is first seen to turn red.
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    EXPECT_TRUE(WaitUntil([] { return !OpenedAddresses().empty(); }));
    // Leaves time for a second, unwanted opening to reach the log before its lines are compared.
    Pause(1);
    EXPECT_EQ(OpenedAddresses(), std::vector<std::string>{address});
    EXPECT_TRUE(run.Running());
    EXPECT_TRUE(IsWindowVisible(run.dialog));
}

TEST_F(ConfigDialog, OwnerComesFromTheCommandLine) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ZorbekDriverOwner";
    RegisterClassA(&windowClass);
    // Visible, because the saver is expected to take it as owner when it is the foreground window
    // and no handle is given.
    HWND driver = CreateWindowA("ZorbekDriverOwner", "driver", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                10, 200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_TRUE(driver);
    SetForegroundWindow(driver);
    PumpMessages();
    // The handle is passed as a decimal number.
    std::string handle = std::to_string(reinterpret_cast<uintptr_t>(driver));

    struct Case {
        std::string switches;
        HWND owner;
    };
    // The handle may follow a colon or a space, and the switch may begin with a slash or a dash in
    // either case. Without any switch the dialog opens with no owner, although the driver's window
    // is in the foreground then too.
    const Case cases[] = {{"/c:" + handle, driver},
                          {"/c " + handle, driver},
                          {"-C:" + handle, driver},
                          {"/c", driver},  // no handle: the foreground window
                          {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE("switches \"" + c.switches + "\"");
        // The previous saver's dialog has been in front, so the driver's window has to be brought
        // back for each row.
        SetForegroundWindow(driver);
        PumpMessages();
        // Without this the "/c" row would test a different window from the one it names.
        ASSERT_EQ(GetForegroundWindow(), driver);
        SaverRun run;
        ASSERT_NO_FATAL_FAILURE(StartSaver(run, c.switches));
        EXPECT_EQ(GetWindow(run.dialog, GW_OWNER), c.owner);
        Press(run, IDCANCEL);
        // Waits for the end, so the old saver cannot take the foreground during the next row.
        EXPECT_TRUE(run.WaitForExit());
    }
    DestroyWindow(driver);
}

}  // namespace
