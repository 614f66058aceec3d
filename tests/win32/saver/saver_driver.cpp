#include "saver_driver.h"

#include <cstdio>
#include <fstream>

#include "../common/pixels.h"

namespace {

const char SaverClassName[] = "WindowsScreenSaverClass";
const char SettingsSection[] = "ScreenSaver.Zorbek";
const char SettingsFile[] = "zorbek.ini";
const char AddressLog[] = "C:\\zorbek-test\\urls.log";

std::string WindowsDirectoryFile(const char* name) {
    char directory[MAX_PATH];
    GetWindowsDirectoryA(directory, sizeof directory);
    return std::string(directory) + "\\" + name;
}

}  // namespace

// The build hands us the Unix path of zorbek.scr.
std::string SaverWindowsPath() {
    std::string path = "Z:";
    for (const char* c = ZORBEK_SCR_PATH; *c; ++c) path += (*c == '/') ? '\\' : *c;
    return path;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

Screenshot CaptureScreen(int left, int top, int width, int height) {
    Screenshot shot;
    shot.left = left;
    shot.top = top;
    shot.width = width;
    shot.height = height;
    shot.pixels = ReadScreenPixels(left, top, width, height);
    return shot;
}

Screenshot BitmapPixels(int resourceId) {
    HBITMAP picture = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId));
    BITMAP description{};
    GetObjectA(picture, sizeof description, &description);
    Screenshot shot;
    shot.width = description.bmWidth;
    shot.height = description.bmHeight;
    shot.pixels = ReadBitmapPixels(picture, shot.width, shot.height);
    DeleteObject(picture);
    return shot;
}

Screenshot CaptureWholeScreen() {
    return CaptureScreen(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

SaverProcess::~SaverProcess() {
    if (!info.hProcess) return;
    if (Running()) {
        if (window && IsWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
        if (!WaitForExit(10)) TerminateProcess(info.hProcess, 1);
        WaitForSingleObject(info.hProcess, 10000);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

bool SaverProcess::Running() const {
    return info.hProcess && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

bool SaverProcess::WaitForExit(double seconds) {
    // Keep our own windows answering: a child preview talks to its parent.
    DWORD end = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    while (Running()) {
        if (static_cast<LONG>(GetTickCount() - end) >= 0) return false;
        MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, 50, QS_ALLINPUT);
        PumpMessages(0);
    }
    return true;
}

DWORD SaverProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
}

bool StartSaver(const std::string& arguments, SaverProcess* saver) {
    std::string path = SaverWindowsPath();
    std::string commandLine = "\"" + path + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    return CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &saver->info) != 0;
}

namespace {

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindProcessSaverWindow(HWND window, LPARAM parameter) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(parameter);
    char className[64];
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && GetClassNameA(window, className, sizeof className) &&
        lstrcmpA(className, SaverClassName) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND WaitForSaverWindow(SaverProcess* saver, double seconds) {
    DWORD end = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        WindowSearch search{saver->info.dwProcessId, nullptr};
        EnumWindows(FindProcessSaverWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found && IsWindowVisible(search.found)) {
            saver->window = search.found;
            return search.found;
        }
        if (!saver->Running() || static_cast<LONG>(GetTickCount() - end) >= 0) return nullptr;
        PumpMessages(0.05);
    }
}

void WaitForFirstFrames(const SaverProcess&) {
    // A few ticks at the 20-millisecond period; the panel rests far longer.
    Pause(1.0);
}

void PumpMessages(double seconds) {
    DWORD end = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (seconds > 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (static_cast<LONG>(GetTickCount() - end) < 0);
}

void Pause(double seconds) { PumpMessages(seconds); }

void WriteSettingsFile(const std::vector<std::pair<std::string, std::string>>& values) {
    RemoveSettingsFile();
    for (const auto& value : values)
        WritePrivateProfileStringA(SettingsSection, value.first.c_str(), value.second.c_str(),
                                   SettingsFile);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, SettingsFile);  // flush
}

void RemoveSettingsFile() {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, SettingsFile);
    DeleteFileA(WindowsDirectoryFile(SettingsFile).c_str());
}

void ClearAddressLog() { DeleteFileA(AddressLog); }

std::vector<std::string> ReadAddressLog(size_t count, double seconds) {
    DWORD end = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    std::vector<std::string> lines;
    for (;;) {
        lines.clear();
        std::ifstream log(AddressLog);
        std::string line;
        while (std::getline(log, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        if (lines.size() >= count || static_cast<LONG>(GetTickCount() - end) >= 0) return lines;
        Pause(0.2);
    }
}

void PressKey(WORD virtualKey) {
    INPUT inputs[2]{};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = virtualKey;
    inputs[0].ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    inputs[1] = inputs[0];
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof inputs[0]);
}
