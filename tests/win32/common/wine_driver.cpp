#include "wine_driver.h"

#include <tlhelp32.h>

#include <fstream>
#include <iterator>

namespace {

constexpr DWORD PollMilliseconds = 20;
constexpr double StopPatience = 10;  // seconds for a closed window to end its process

DWORD Milliseconds(double seconds) { return static_cast<DWORD>(seconds * 1000); }

// Whether the tick count has reached `end`, across its wrap-around.
bool Reached(DWORD end) { return static_cast<LONG>(GetTickCount() - end) >= 0; }

}  // namespace

std::string WindowsPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return path;
    std::string windows = "Z:" + path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return windows;
}

std::string WindowsDirectoryFile(const char* name) {
    char directory[MAX_PATH];
    GetWindowsDirectoryA(directory, sizeof directory);
    return std::string(directory) + "\\" + name;
}

std::string SystemDirectoryFile(const char* name) {
    char directory[MAX_PATH];
    GetSystemDirectoryA(directory, sizeof directory);
    return std::string(directory) + "\\" + name;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Pause(double seconds) {
    DWORD end = GetTickCount() + Milliseconds(seconds);
    do {
        PumpMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, PollMilliseconds, QS_ALLINPUT);
    } while (!Reached(end));
    PumpMessages();
}

bool WaitUntil(const std::function<bool()>& ready, double seconds) {
    DWORD end = GetTickCount() + Milliseconds(seconds);
    while (!ready()) {
        if (Reached(end)) return false;
        PumpMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, PollMilliseconds, QS_ALLINPUT);
    }
    return true;
}

ChildProcess::~ChildProcess() {
    if (!Started()) return;
    Stop();
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

bool ChildProcess::Running() const {
    return Started() && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

bool ChildProcess::WaitForExit(double seconds) {
    return WaitUntil([&] { return !Running(); }, seconds);
}

DWORD ChildProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (Started()) GetExitCodeProcess(info.hProcess, &code);
    return code;
}

void ChildProcess::Stop(HWND window) {
    if (!Running()) return;
    if (window && IsWindow(window)) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        if (WaitForExit(StopPatience)) return;
    }
    TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, INFINITE);
}

bool StartProcess(const std::string& windowsPath, const std::string& arguments,
                  ChildProcess* process) {
    std::string commandLine =
        "\"" + windowsPath + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    return CreateProcessA(windowsPath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process->info) != 0;
}

std::string ClassName(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string WindowText(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ControlText(HWND control) {
    char text[512] = "";
    SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

namespace {

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

struct WindowSearch {
    DWORD processId;
    const char* className;
    const char* caption;
    HWND found;
};

BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM parameter) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window) ||
        ClassName(window) != search->className ||
        (search->caption && WindowText(window) != search->caption))
        return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&children));
    return children;
}

HWND FindProcessWindow(DWORD processId, const char* className, const char* caption) {
    WindowSearch search{processId, className, caption, nullptr};
    EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForProcessWindow(const ChildProcess& process, const char* className, const char* caption,
                          double seconds) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            found = FindProcessWindow(process.info.dwProcessId, className, caption);
            return found || !process.Running();
        },
        seconds);
    return found;
}

void ClearAddressLog() { DeleteFileA(AddressLogPath); }

std::vector<std::string> ReadAddressLog() { return ReadLines(AddressLogPath); }

std::vector<std::string> WaitForAddressLog(size_t count, double seconds) {
    std::vector<std::string> lines;
    WaitUntil([&] { return (lines = ReadAddressLog()).size() >= count; }, seconds);
    return lines;
}

bool StandInBrowserRunning() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    bool running = false;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (lstrcmpiA(entry.szExeFile, "logurl.exe") == 0) running = true;
    CloseHandle(snapshot);
    return running;
}

void SendKey(WORD virtualKey, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

void PressKey(WORD virtualKey) {
    SendKey(virtualKey, 0);
    SendKey(virtualKey, KEYEVENTF_KEYUP);
}
