// Drives zorbek-setup.exe under Wine as a user would: starts it, finds its
// dialog and message boxes, clicks and types, and then reads the installed
// file, the registry and the addresses the stand-in browser logged.
//
//   installer_driver [gtest flags] SETUP_EXE ZORBEK_SCR   (Unix or Windows paths)
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "installer_driver.h"
#include "render/portable/addresses.h"
#include "wine_driver.h"

std::string SetupPath;
std::string SaverPath;

namespace {

// The install dialog and the message boxes share one caption and one class;
// only the dialog has the title label.
const char Caption[] = "ZorbekScreensaver installation";
const int TitleLabel = 1001;
// Waits on the installer's processes that take no polled condition; only a guard against hanging.
const DWORD PatienceMilliseconds = static_cast<DWORD>(Patience * 1000);
// Both the install dialog and the message boxes are of the dialog class.
const char DialogClass[] = "#32770";
const char DesktopKey[] = "Control Panel\\Desktop";
const char DesktopBackupKey[] = "Software\\zorbek-test\\DesktopBackup";
// What SCRNSAVE.EXE names before an install that must leave it alone.
const char OldScreenSaver[] = "C:\\windows\\system32\\old.scr";
// The elevated instance's command line and exit codes.
const char WriteSaverSwitch[] = "/write-saver";
const DWORD SaverWritten = 0;
const DWORD SaverNotWritten = 1;

// Where a 32-bit program finds the installed saver (System32 as this process
// sees it, which WOW64 maps to the 32-bit system directory).
std::string InstalledFilePath() { return SystemDirectoryFile("zorbek.scr"); }

// The names in the system directory as this process sees it, sorted.
std::vector<std::string> SystemDirectoryEntries() {
    char directory[MAX_PATH];
    GetSystemDirectoryA(directory, MAX_PATH);
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((std::string(directory) + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(entry.cFileName);
    while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// The file a path names for a 64-bit process, such as the system's screen-saver
// start: read with the WOW64 file system redirection off.
std::optional<std::string> ReadBytesAsNativeProcess(const std::string& path) {
    void* redirection = nullptr;
    if (!Wow64DisableWow64FsRedirection(&redirection)) return ReadBytes(path);
    std::optional<std::string> bytes = ReadBytes(path);
    Wow64RevertWow64FsRedirection(redirection);
    return bytes;
}

// Compares file contents without printing them: a size and the first difference.
::testing::AssertionResult SameBytes(const std::optional<std::string>& actual,
                                     const std::string& expected) {
    if (!actual) return ::testing::AssertionFailure() << "no such file";
    if (*actual == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual->size() && at < expected.size() && (*actual)[at] == expected[at]) ++at;
    return ::testing::AssertionFailure()
           << actual->size() << " bytes instead of " << expected.size()
           << ", first difference at offset " << at;
}

struct RegistryValue {
    DWORD type;
    DWORD declaredSize;
    std::string data;
};

std::optional<RegistryValue> ReadScreenSaverValue() {
    HKEY desktop;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, DesktopKey, 0, KEY_QUERY_VALUE, &desktop) != ERROR_SUCCESS)
        return std::nullopt;
    RegistryValue value{};
    char data[1024] = {};
    value.declaredSize = sizeof data;
    LONG result = RegQueryValueExA(desktop, "SCRNSAVE.EXE", nullptr, &value.type,
                                   reinterpret_cast<BYTE*>(data), &value.declaredSize);
    RegCloseKey(desktop);
    if (result != ERROR_SUCCESS) return std::nullopt;
    value.data = data;
    return value;
}

// The data of SCRNSAVE.EXE, empty when there is none.
std::string ScreenSaverName() {
    std::optional<RegistryValue> value = ReadScreenSaverValue();
    return value ? value->data : "";
}

void SetScreenSaverValue(const char* data) {
    HKEY desktop;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, DesktopKey, 0, KEY_SET_VALUE, &desktop) != ERROR_SUCCESS)
        return;
    RegSetValueExA(desktop, "SCRNSAVE.EXE", 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                   static_cast<DWORD>(std::strlen(data) + 1));
    RegCloseKey(desktop);
}

bool DesktopKeyExists() {
    HKEY desktop;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, DesktopKey, 0, KEY_QUERY_VALUE, &desktop) != ERROR_SUCCESS)
        return false;
    RegCloseKey(desktop);
    return true;
}

void DeleteScreenSaverValue() {
    HKEY desktop;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, DesktopKey, 0, KEY_SET_VALUE, &desktop) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(desktop, "SCRNSAVE.EXE");
    RegCloseKey(desktop);
}

void SendMouse(int x, int y, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | flags;
    SendInput(1, &input, sizeof input);
}

void ClickAt(int x, int y) {
    SendMouse(x, y, MOUSEEVENTF_MOVE);
    SendMouse(x, y, MOUSEEVENTF_LEFTDOWN);
    SendMouse(x, y, MOUSEEVENTF_LEFTUP);
}

void Click(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// Types a key, with Alt held when asked, into the window after making it the
// foreground window.
void Type(HWND window, WORD key, bool alt = false) {
    SetForegroundWindow(window);
    WaitUntil([&] { return GetForegroundWindow() == window; });
    if (alt) SendKey(VK_MENU, 0);
    PressKey(key);
    if (alt) SendKey(VK_MENU, KEYEVENTF_KEYUP);
}

// The close box, found the way the system finds it: by hit-testing the caption.
void ClickCloseBox(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    for (int y = rect.top; y < rect.top + 40; ++y)
        for (int x = rect.right - 1; x > rect.right - 60; --x)
            if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                ClickAt(x - 2, y + 2);
                return;
            }
    ADD_FAILURE() << "no close box on the dialog";
}

enum class IconKind { Information, Error, Other, None };

void PrintTo(IconKind kind, std::ostream* out) {
    static const char* const names[] = {"information", "error", "another icon", "no icon"};
    *out << names[static_cast<int>(kind)];
}

// Which standard icon the icon control shows: its pixels on the screen must
// equal one of the system's icons drawn on the box's background.
std::optional<IconKind> ShownIcon(HWND iconControl) {
    RECT rect;
    GetWindowRect(iconControl, &rect);
    const int size = GetSystemMetrics(SM_CXICON);
    HDC screen = GetDC(nullptr);
    HDC shot = CreateCompatibleDC(screen);
    HDC reference = CreateCompatibleDC(screen);
    HBITMAP shotBitmap = CreateCompatibleBitmap(screen, size, size);
    HBITMAP referenceBitmap = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ oldShot = SelectObject(shot, shotBitmap);
    HGDIOBJ oldReference = SelectObject(reference, referenceBitmap);
    BitBlt(shot, 0, 0, size, size, screen, rect.left, rect.top, SRCCOPY);
    HBRUSH background = CreateSolidBrush(GetPixel(shot, 0, 0));

    struct Candidate {
        IconKind kind;
        LPCSTR icon;
    } candidates[] = {{IconKind::Information, IDI_INFORMATION},
                      {IconKind::Error, IDI_ERROR},
                      {IconKind::Other, IDI_WARNING},
                      {IconKind::Other, IDI_QUESTION}};
    std::optional<IconKind> shown;
    for (const Candidate& candidate : candidates) {
        RECT all{0, 0, size, size};
        FillRect(reference, &all, background);
        DrawIcon(reference, 0, 0, LoadIconA(nullptr, candidate.icon));
        bool same = true;
        for (int y = 0; y < size && same; ++y)
            for (int x = 0; x < size && same; ++x)
                same = GetPixel(shot, x, y) == GetPixel(reference, x, y);
        if (same) shown = candidate.kind;
    }
    DeleteObject(background);
    SelectObject(shot, oldShot);
    SelectObject(reference, oldReference);
    DeleteObject(shotBitmap);
    DeleteObject(referenceBitmap);
    DeleteDC(shot);
    DeleteDC(reference);
    ReleaseDC(nullptr, screen);
    return shown;
}

IconKind MessageBoxIcon(HWND box) {
    HWND iconControl = nullptr;
    for (HWND child : ChildWindows(box))
        if (ClassName(child) == "Static" &&
            (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            iconControl = child;
    if (!iconControl) return IconKind::None;
    // The box may not have painted its icon yet when it is first seen.
    std::optional<IconKind> shown;
    WaitUntil([&] { return (shown = ShownIcon(iconControl)).has_value(); });
    return shown.value_or(IconKind::Other);
}

struct MessageBoxSeen {
    std::string text;
    std::vector<std::string> buttons;
    IconKind icon;
};

// One run of the installer, from its start to its end.
struct InstallerWindowSearch {
    DWORD processId;
    bool isDialog;
    HWND found;
};

BOOL CALLBACK MatchInstallerWindow(HWND window, LPARAM context) {
    InstallerWindowSearch& search = *reinterpret_cast<InstallerWindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window) || ClassName(window) != DialogClass ||
        WindowText(window) != Caption ||
        (GetDlgItem(window, TitleLabel) != nullptr) != search.isDialog)
        return TRUE;
    search.found = window;
    return FALSE;
}

// The process's visible window of the dialog class with the installer's
// caption that is the install dialog (`isDialog`) or a message box; null when
// there is none.
HWND FindInstallerWindow(DWORD processId, bool isDialog) {
    InstallerWindowSearch search{processId, isDialog, nullptr};
    EnumWindows(MatchInstallerWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class SetupRun {
  public:
    explicit SetupRun(const std::string& arguments = "", const std::string& program = SetupPath) {
        StartProcess(program, arguments, &process_);
    }

    HWND Dialog() {
        if (!process_.Started()) return nullptr;
        HWND dialog = nullptr;
        WaitUntil([&] {
            return (dialog = FindInstallerWindow(process_.info.dwProcessId, true)) != nullptr;
        });
        if (dialog) BringToFront(dialog);
        return dialog;
    }

    // Waits for the next message box, reads it and dismisses it with its button.
    std::optional<MessageBoxSeen> DismissMessageBox() {
        HWND box = nullptr;
        if (!WaitUntil([&] {
                return (box = FindInstallerWindow(process_.info.dwProcessId, false)) != nullptr;
            }))
            return std::nullopt;
        MessageBoxSeen seen{};
        HWND firstButton = nullptr;
        // The box may still be laying out its controls when it is first seen.
        WaitUntil([&] {
            seen.text.clear();
            for (HWND child : ChildWindows(box))
                if (ClassName(child) == "Static" && !WindowText(child).empty())
                    seen.text = WindowText(child);
            return !seen.text.empty();
        });
        for (HWND child : ChildWindows(box))
            if (ClassName(child) == "Button" && IsWindowVisible(child)) {
                seen.buttons.push_back(WindowText(child));
                if (!firstButton) firstButton = child;
            }
        BringToFront(box);
        seen.icon = MessageBoxIcon(box);
        // A click sent while the box is still being shown on the X display
        // can get lost; the box then stays, and the button is clicked again.
        for (int attempt = 0; attempt < 10 && IsWindow(box); ++attempt) {
            if (attempt > 0) BringToFront(box);
            if (firstButton) Click(firstButton);
            WaitUntil([&] { return !IsWindow(box); }, 3);
        }
        return seen;
    }

    // Waits for the installer to end; a further message box or dialog on the way fails.
    std::optional<DWORD> ExitCode() {
        bool ended = WaitUntil([&] {
            if (FindInstallerWindow(process_.info.dwProcessId, false)) {
                ADD_FAILURE() << "unexpected message box: "
                              << DismissMessageBox().value_or(MessageBoxSeen{}).text;
            }
            if (HWND dialog = FindInstallerWindow(process_.info.dwProcessId, true)) {
                ADD_FAILURE() << "unexpected install dialog";
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            }
            return !process_.Running();
        });
        if (!ended) return std::nullopt;
        DWORD code = process_.ExitCode();
        // A browser the installer started has been created by now; let it finish its log line.
        WaitUntil([] { return !StandInBrowserRunning(); });
        return code;
    }

    // Once the installer's elevated instance is seen, holds the installer's
    // thread until that instance has ended, runs meanwhile and lets the
    // installer go on. False when the instance was not seen in time to hold
    // the installer before it went on.
    bool HoldUntilElevatedInstanceEnded(const std::function<void()>& meanwhile) {
        HANDLE elevated = nullptr;
        // Polled without pause: the instance lives for a fraction of a second.
        for (DWORD start = GetTickCount();
             !elevated && GetTickCount() - start < PatienceMilliseconds;) {
            DWORD id = ChildProcessId();
            if (id) elevated = OpenProcess(SYNCHRONIZE, FALSE, id);
            if (FindInstallerWindow(process_.info.dwProcessId, false)) break;
        }
        if (!elevated) return false;
        // Still running once the installer is held, the instance has not let
        // the installer go on yet.
        SuspendThread(process_.info.hThread);
        bool heldInTime = WaitForSingleObject(elevated, 0) == WAIT_TIMEOUT;
        WaitForSingleObject(elevated, PatienceMilliseconds);
        CloseHandle(elevated);
        meanwhile();
        ResumeThread(process_.info.hThread);
        return heldInTime;
    }

  private:
    DWORD ChildProcessId() {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return 0;
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        DWORD child = 0;
        for (BOOL more = Process32First(snapshot, &entry); more && !child;
             more = Process32Next(snapshot, &entry))
            // A process gets its name once it runs on its own: held before
            // that, the installer would never finish starting it.
            if (entry.th32ParentProcessID == process_.info.dwProcessId && entry.szExeFile[0])
                child = entry.th32ProcessID;
        CloseHandle(snapshot);
        return child;
    }

    // Input goes to a window only once it is active and its thread waits for
    // input; a click during the activation that follows its mapping can be lost.
    void BringToFront(HWND window) {
        WaitForInputIdle(process_.info.hProcess, PatienceMilliseconds);
        SetForegroundWindow(window);
        WaitUntil([&] { return GetForegroundWindow() == window; });
    }

    ChildProcess process_;
};

bool IsChecked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetChecked(HWND dialog, int id, bool checked) {
    if (IsChecked(dialog, id) == checked) return;
    Click(GetDlgItem(dialog, id));
    EXPECT_TRUE(WaitUntil([&] { return IsChecked(dialog, id) == checked; })) << "check box " << id;
}

// Each case starts from no installed file, no registry value and an empty log.
class Installer : public ::testing::Test {
  protected:
    void SetUp() override { CleanUp(); }
    void TearDown() override { CleanUp(); }

    static void CleanUp() {
        const std::string installed = InstalledFilePath();
        DeleteFileA(installed.c_str());
        RemoveDirectoryA(installed.c_str());
        DeleteScreenSaverValue();
        ClearAddressLog();
    }

    static std::string Saver() { return ReadBytes(SaverPath).value_or(""); }
};

enum class Confirm { InstallButton, Enter, AltI };

struct InstallCase {
    const char* name;
    bool setAsDefault;
    bool visitSite;
    Confirm confirm;
};

void PrintTo(const InstallCase& c, std::ostream* out) { *out << c.name; }

class InstallOptions : public Installer, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(InstallOptions, WritesTheSaverAndFollowsTheCheckBoxes) {
    const InstallCase& c = GetParam();
    SetupRun run;
    HWND dialog = run.Dialog();
    ASSERT_TRUE(dialog) << "no install dialog";
    EXPECT_TRUE(IsChecked(dialog, 1000)) << "Set as default is ticked when the dialog opens";
    EXPECT_TRUE(IsChecked(dialog, 1002)) << "Visit site is ticked when the dialog opens";
    SetChecked(dialog, 1000, c.setAsDefault);
    SetChecked(dialog, 1002, c.visitSite);
    switch (c.confirm) {
        case Confirm::InstallButton:
            Click(GetDlgItem(dialog, IDOK));
            break;
        case Confirm::Enter:
            Type(dialog, VK_RETURN);
            break;
        case Confirm::AltI:
            Type(dialog, 'I', true);
            break;
    }

    std::optional<MessageBoxSeen> box = run.DismissMessageBox();
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(box->text, "Installation successfully completed.");
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(box->icon, IconKind::Information);
    EXPECT_EQ(run.ExitCode(), std::optional<DWORD>(0));

    const std::string saver = Saver();
    ASSERT_FALSE(saver.empty());
    EXPECT_TRUE(SameBytes(ReadBytes(InstalledFilePath()), saver))
        << "installed file against the built saver";

    std::optional<RegistryValue> value = ReadScreenSaverValue();
    if (c.setAsDefault) {
        ASSERT_TRUE(value) << "SCRNSAVE.EXE not set";
        EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(value->declaredSize, value->data.size() + 1) << value->data;
        EXPECT_TRUE(SameBytes(ReadBytesAsNativeProcess(value->data), saver))
            << value->data << " as a 64-bit process sees it";
    } else {
        EXPECT_FALSE(value) << "SCRNSAVE.EXE set to " << value->data;
    }
    EXPECT_EQ(ReadAddressLog(),
              c.visitSite ? std::vector<std::string>{GameSiteAddress} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallOptions,
    ::testing::Values(InstallCase{"BothTicked", true, true, Confirm::InstallButton},
                      InstallCase{"BothCleared", false, false, Confirm::InstallButton},
                      InstallCase{"OnlyDefaultByEnter", true, false, Confirm::Enter},
                      InstallCase{"OnlySiteByAltI", false, true, Confirm::AltI}),
    [](const ::testing::TestParamInfo<InstallCase>& info) { return info.param.name; });

enum class Dismiss { CancelButton, Escape, CloseBox, AltF4 };

class Dismissal : public Installer, public ::testing::WithParamInterface<Dismiss> {};

TEST_P(Dismissal, OnlyReportsTheCancellation) {
    SetupRun run;
    HWND dialog = run.Dialog();
    ASSERT_TRUE(dialog) << "no install dialog";
    switch (GetParam()) {
        case Dismiss::CancelButton:
            Click(GetDlgItem(dialog, IDCANCEL));
            break;
        case Dismiss::Escape:
            Type(dialog, VK_ESCAPE);
            break;
        case Dismiss::CloseBox:
            ClickCloseBox(dialog);
            break;
        case Dismiss::AltF4:
            Type(dialog, VK_F4, true);
            break;
    }

    std::optional<MessageBoxSeen> box = run.DismissMessageBox();
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(box->text, "Installation cancelled.");
    EXPECT_EQ(box->icon, IconKind::Information);
    EXPECT_EQ(run.ExitCode(), std::optional<DWORD>(0));
    EXPECT_FALSE(FileExists(InstalledFilePath()));
    EXPECT_FALSE(ReadScreenSaverValue());
    EXPECT_TRUE(ReadAddressLog().empty());
}

const char* const DismissNames[] = {"CancelButton", "Escape", "CloseBox", "AltF4"};

void PrintTo(Dismiss way, std::ostream* out) { *out << DismissNames[static_cast<int>(way)]; }

std::string DismissName(const ::testing::TestParamInfo<Dismiss>& info) {
    return DismissNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, Dismissal,
                         ::testing::Values(Dismiss::CancelButton, Dismiss::Escape,
                                           Dismiss::CloseBox, Dismiss::AltF4),
                         DismissName);

struct Ink {
    int rows;       // rows holding text pixels
    double stroke;  // mean width of a horizontal run of text pixels
};

// The text pixels of a picture, told from its top left pixel, the background.
Ink MeasureInk(HDC dc, int width, int height) {
    COLORREF background = GetPixel(dc, 0, 0);
    Ink ink{0, 0};
    int runs = 0, runPixels = 0;
    for (int y = 0; y < height; ++y) {
        bool inked = false, inRun = false;
        for (int x = 0; x < width; ++x) {
            bool text = GetPixel(dc, x, y) != background;
            runPixels += text;
            runs += text && !inRun;
            inRun = text;
            inked = inked || text;
        }
        ink.rows += inked;
    }
    ink.stroke = runs ? static_cast<double>(runPixels) / runs : 0;
    return ink;
}

// The ink of a label as it shows on the screen, or, given a font, of its text
// drawn by this process in that font on a surface of the label's size.
Ink LabelInk(HWND label, HFONT font = nullptr) {
    RECT rect;
    GetWindowRect(label, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC picture = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldBitmap = SelectObject(picture, bitmap);
    if (font) {
        RECT all{0, 0, width, height};
        FillRect(picture, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        HGDIOBJ oldFont = SelectObject(picture, font);
        DrawTextA(picture, WindowText(label).c_str(), -1, &all,
                  DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(picture, oldFont);
    } else {
        BitBlt(picture, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    }
    Ink ink = MeasureInk(picture, width, height);
    SelectObject(picture, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(picture);
    ReleaseDC(nullptr, screen);
    return ink;
}

TEST_F(Installer, TitleIsBoldAndLargerThanTheOtherTexts) {
    SetupRun run;
    HWND dialog = run.Dialog();
    ASSERT_TRUE(dialog) << "no install dialog";
    HWND titleLabel = GetDlgItem(dialog, 1001), question = nullptr;
    for (HWND child : ChildWindows(dialog))
        if (WindowText(child) == "Continue installation?") question = child;
    ASSERT_TRUE(titleLabel && question);

    // Bold is told by the strokes against the same text in the regular and
    // the bold weight of a font of the title's height.
    HFONT regular = CreateFontA(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, nullptr);
    HFONT bold =
        CreateFontA(16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, nullptr);
    Ink title = LabelInk(titleLabel), plain = LabelInk(question);
    Ink regularTitle = LabelInk(titleLabel, regular), boldTitle = LabelInk(titleLabel, bold);
    DeleteObject(regular);
    DeleteObject(bold);
    EXPECT_GT(title.rows, plain.rows) << "the title is not taller than the other texts";
    EXPECT_LT(std::fabs(title.stroke - boldTitle.stroke),
              std::fabs(title.stroke - regularTitle.stroke))
        << "title strokes " << title.stroke << ", regular " << regularTitle.stroke << ", bold "
        << boldTitle.stroke;

    Click(GetDlgItem(dialog, IDCANCEL));
    EXPECT_TRUE(run.DismissMessageBox());
}

// Runs the installer with both boxes ticked and Install pressed; returns the message shown.
std::optional<MessageBoxSeen> InstallWithDefaults() {
    SetupRun run;
    HWND dialog = run.Dialog();
    if (!dialog) return std::nullopt;
    Click(GetDlgItem(dialog, IDOK));
    std::optional<MessageBoxSeen> box = run.DismissMessageBox();
    EXPECT_EQ(run.ExitCode(), std::optional<DWORD>(0));
    return box;
}

// The elevated instance fails to write (a directory holds the target's name):
// the first instance reports it and leaves the registry as it was.
TEST_F(Installer, UnwritableTargetReportsTheErrorAndStillOpensTheSite) {
    ASSERT_TRUE(CreateDirectoryA(InstalledFilePath().c_str(), nullptr));
    SetScreenSaverValue(OldScreenSaver);
    const std::vector<std::string> entries = SystemDirectoryEntries();
    std::optional<MessageBoxSeen> box = InstallWithDefaults();
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(box->text, "Error has occurred during installation process.");
    EXPECT_EQ(box->icon, IconKind::Error);
    EXPECT_EQ(ScreenSaverName(), OldScreenSaver);
    EXPECT_EQ(SystemDirectoryEntries(), entries) << "a temporary file is left";
    EXPECT_EQ(ReadAddressLog(), std::vector<std::string>{GameSiteAddress});
}

// The installer writes through a second instance of its own file. Taken away
// while the dialog is open, that file cannot be started, as when the user
// declines the elevation prompt: the error is shown, not nothing.
TEST_F(Installer, ElevatedInstanceThatCannotStartReportsTheError) {
    const std::string folder = std::string(AddressLogFolder) + "\\setup";
    const std::string copy = folder + "\\zorbek-setup.exe", moved = folder + "\\moved.exe";
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(SetupPath.c_str(), copy.c_str(), FALSE));
    SetScreenSaverValue(OldScreenSaver);

    std::optional<MessageBoxSeen> box;
    bool movedAway = false;
    {
        SetupRun run("", copy);
        HWND dialog = run.Dialog();
        if (dialog) {
            movedAway = MoveFileA(copy.c_str(), moved.c_str());
            Click(GetDlgItem(dialog, IDOK));
            box = run.DismissMessageBox();
            EXPECT_EQ(run.ExitCode(), std::optional<DWORD>(0));
        }
    }
    DeleteFileA(copy.c_str());
    DeleteFileA(moved.c_str());
    RemoveDirectoryA(folder.c_str());

    ASSERT_TRUE(movedAway) << "the running installer's file could not be moved";
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(box->text, "Error has occurred during installation process.");
    EXPECT_EQ(box->icon, IconKind::Error);
    EXPECT_FALSE(FileExists(InstalledFilePath()));
    EXPECT_EQ(ScreenSaverName(), OldScreenSaver);
    EXPECT_EQ(ReadAddressLog(), std::vector<std::string>{GameSiteAddress});
}

TEST_F(Installer, ReplacesAnExistingLongerFile) {
    const std::string saver = Saver();
    {
        std::ofstream old(InstalledFilePath(), std::ios::binary);
        old << std::string(saver.size() + 4096, 'x');
    }
    const std::vector<std::string> entries = SystemDirectoryEntries();
    std::optional<MessageBoxSeen> box = InstallWithDefaults();
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(box->text, "Installation successfully completed.");
    EXPECT_TRUE(SameBytes(ReadBytes(InstalledFilePath()), saver));
    EXPECT_EQ(SystemDirectoryEntries(), entries) << "a temporary file is left";
}

// Wine makes the Desktop key afresh whenever a process starts, the elevated
// instance too, so the key is taken away once that instance has ended, with
// the installer held before its registry step; the site box is cleared so
// that no browser process brings the key back before the check.
TEST_F(Installer, MissingDesktopKeyIsLeftAloneAndStillReportsSuccess) {
    HKEY backup;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, DesktopBackupKey, &backup), ERROR_SUCCESS);
    ASSERT_EQ(RegCopyTreeA(HKEY_CURRENT_USER, DesktopKey, backup), ERROR_SUCCESS);

    std::optional<MessageBoxSeen> box;
    bool keyBeforeInstall = true, keyAfterInstall = true;
    {
        SetupRun run;
        HWND dialog = run.Dialog();
        if (dialog) {
            SetChecked(dialog, 1002, false);
            Click(GetDlgItem(dialog, IDOK));
            EXPECT_TRUE(run.HoldUntilElevatedInstanceEnded([&] {
                // Wine may bring the key back a moment after the instance has
                // ended: it is taken away until it stays away.
                for (int tries = 0; tries < 10 && (keyBeforeInstall = DesktopKeyExists());
                     ++tries) {
                    RegDeleteTreeA(HKEY_CURRENT_USER, DesktopKey);
                    Sleep(500);
                }
            })) << "the elevated instance was not seen while it ran";
            box = run.DismissMessageBox();
            EXPECT_EQ(run.ExitCode(), std::optional<DWORD>(0));
            keyAfterInstall = DesktopKeyExists();
        }
    }

    HKEY desktop;
    RegDeleteTreeA(HKEY_CURRENT_USER, DesktopKey);
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, DesktopKey, &desktop), ERROR_SUCCESS);
    EXPECT_EQ(RegCopyTreeA(backup, nullptr, desktop), ERROR_SUCCESS);
    RegCloseKey(desktop);
    RegCloseKey(backup);
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\zorbek-test");

    ASSERT_TRUE(box) << "no message box";
    ASSERT_FALSE(keyBeforeInstall) << "the Desktop key could not be taken away";
    EXPECT_EQ(box->text, "Installation successfully completed.");
    EXPECT_FALSE(keyAfterInstall) << "the installer made the Desktop key";
    EXPECT_TRUE(SameBytes(ReadBytes(InstalledFilePath()), Saver()));
}

// The elevated instance, started as the first instance starts it: it writes
// the saver to the system directory's zorbek.scr whatever else its command
// line says, shows nothing, leaves the registry and the site to the first
// instance, and tells the outcome by its exit code alone.
struct ElevatedCase {
    const char* name;
    const char* extraArguments;
    bool targetWritable;
    DWORD exitCode;
};

void PrintTo(const ElevatedCase& c, std::ostream* out) { *out << c.name; }

class ElevatedInstance : public Installer, public ::testing::WithParamInterface<ElevatedCase> {};

TEST_P(ElevatedInstance, WritesOnlyTheSystemDirectorySaver) {
    const ElevatedCase& c = GetParam();
    const std::string elsewhere = std::string(AddressLogFolder) + "\\elsewhere.scr";
    if (!c.targetWritable) {
        ASSERT_TRUE(CreateDirectoryA(InstalledFilePath().c_str(), nullptr));
    }
    SetScreenSaverValue(OldScreenSaver);
    std::vector<std::string> expectedEntries = SystemDirectoryEntries();
    if (c.targetWritable) {
        expectedEntries.push_back("zorbek.scr");
        std::sort(expectedEntries.begin(), expectedEntries.end());
    }

    SetupRun run(std::string(WriteSaverSwitch) + c.extraArguments);
    EXPECT_EQ(run.ExitCode(), std::optional<DWORD>(c.exitCode));

    if (c.targetWritable) {
        EXPECT_TRUE(SameBytes(ReadBytes(InstalledFilePath()), Saver()));
    }
    EXPECT_EQ(SystemDirectoryEntries(), expectedEntries) << "a temporary file is left";
    EXPECT_FALSE(FileExists(elsewhere)) << "wrote the path its command line named";
    EXPECT_EQ(ScreenSaverName(), OldScreenSaver);
    EXPECT_TRUE(ReadAddressLog().empty());
    DeleteFileA(elsewhere.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ElevatedInstance,
    ::testing::Values(ElevatedCase{"Written", "", true, SaverWritten},
                      ElevatedCase{"PathArgumentIgnored", " " ADDRESS_LOG_FOLDER "\\elsewhere.scr",
                                   true, SaverWritten},
                      ElevatedCase{"TargetUnwritable", "", false, SaverNotWritten}),
    [](const ::testing::TestParamInfo<ElevatedCase>& info) { return info.param.name; });

// An install that fails while the new saver is written or put in place. The
// test command makes it fail from outside (tests/win32/installer/constrained_run.sh):
//   - under a file size limit (ulimit -f, which Wine's processes inherit and
//     under which Wine's WriteFile stops short at the limit, as on a full disk);
//   - with an immutable old zorbek.scr (chattr +i, as root), which the rename
//     cannot replace.
// In both, the old saver, the system directory and the registry stay as they
// were, and the error is shown.
class FailedInstall : public Installer {
  protected:
    void ExpectTheOldSaverKept() {
        const std::string target = InstalledFilePath();
        std::optional<std::string> old = ReadBytes(target);
        ASSERT_TRUE(old) << "no old saver";
        SetScreenSaverValue(OldScreenSaver);
        const std::vector<std::string> entries = SystemDirectoryEntries();

        std::optional<MessageBoxSeen> box = InstallWithDefaults();
        ASSERT_TRUE(box) << "no message box";
        EXPECT_EQ(box->text, "Error has occurred during installation process.");
        EXPECT_EQ(box->icon, IconKind::Error);
        EXPECT_TRUE(SameBytes(ReadBytes(target), *old)) << "the old saver was changed";
        EXPECT_EQ(SystemDirectoryEntries(), entries) << "a temporary or partial file is left";
        EXPECT_EQ(ScreenSaverName(), OldScreenSaver);
        EXPECT_EQ(ReadAddressLog(), std::vector<std::string>{GameSiteAddress});
    }
};

TEST_F(FailedInstall, WriteCutShortKeepsTheOldSaver) {
    // The limit must stop a file of the saver's size: this process is under it too.
    const std::string saver = Saver();
    const std::string probe = std::string(AddressLogFolder) + "\\size-limit-probe";
    {
        std::ofstream out(probe, std::ios::binary);
        out << saver;
    }
    std::optional<std::string> probed = ReadBytes(probe);
    DeleteFileA(probe.c_str());
    ASSERT_TRUE(probed && probed->size() < saver.size())
        << "no file size limit below the saver's size; run under constrained_run.sh";
    {
        std::ofstream old(InstalledFilePath(), std::ios::binary);
        old << std::string(4096, 'o');
    }
    ExpectTheOldSaverKept();
}

TEST_F(FailedInstall, ImmutableTargetKeepsTheOldSaver) {
    // The wrapper made the file before this process started; had it not been
    // immutable, the fixture would have removed it.
    HANDLE target = CreateFileA(InstalledFilePath().c_str(), GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (target != INVALID_HANDLE_VALUE) CloseHandle(target);
    if (!FileExists(InstalledFilePath()) || target != INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "no immutable zorbek.scr (chattr +i needs root on a file system with it)";
    ExpectTheOldSaverKept();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: installer_driver [gtest flags] SETUP_EXE ZORBEK_SCR\n");
        return 2;
    }
    SetupPath = WindowsPath(argv[1]);
    SaverPath = WindowsPath(argv[2]);
    // Wine leaves the frame to the X window manager, and the test display has
    // none: let Wine draw the installer's caption and close box itself.
    HKEY x11;
    if (RegCreateKeyA(HKEY_CURRENT_USER,
                      "Software\\Wine\\AppDefaults\\zorbek-setup.exe\\X11 Driver",
                      &x11) == ERROR_SUCCESS) {
        RegSetValueExA(x11, "Decorated", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
        RegCloseKey(x11);
    }
    // The first input of a process can be lost while Wine brings up its display
    // connection: move the pointer aside until the move is seen.
    WaitUntil([] {
        SendMouse(0, 0, MOUSEEVENTF_MOVE);
        POINT at;
        return GetCursorPos(&at) && at.x == 0 && at.y == 0;
    });
    return RUN_ALL_TESTS();
}
