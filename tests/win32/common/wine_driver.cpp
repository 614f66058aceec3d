/*
 * Starts, watches and ends programs under Wine on behalf of a test. StartProcess fills a
 * ChildProcess, which from then on owns both handles and gives them up in its destructor. The
 * waits for an exit, a window or a logged address all go through WaitUntil, which polls a
 * condition and runs this thread's messages between polls. Window searches hand their state to an
 * enumeration callback through its LPARAM, and facts about Unix processes come from text files
 * under /proc.
 */
#include "wine_driver.h"

#include <tlhelp32.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

// The longest a wait sleeps before it looks at its condition again; an arriving message wakes it
// sooner.
constexpr DWORD PollMilliseconds = 20;
constexpr double StopPatience = 10;  // seconds for a closed window to end its process

DWORD Milliseconds(double seconds) { return static_cast<DWORD>(seconds * 1000); }

// Whether the tick count has reached `end`, across its wrap-around.
bool Reached(DWORD end) { return static_cast<LONG>(GetTickCount() - end) >= 0; }

}  // namespace

std::string WindowsPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return path;
    // "/home/a/b" becomes "Z:\home\a\b".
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
    // A directory has attributes too, so it counts as existing.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    // Binary mode leaves line ends as they are in the file, so the '\r' of a CRLF pair is taken
    // off by hand. Empty lines are kept as empty strings.
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void PumpMessages() {
    MSG message;
    // The null window takes in every window of this thread. PeekMessage also delivers messages
    // that other processes have sent, and returns at once when nothing is waiting.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Pause(double seconds) {
    // The sum may wrap: a one-second pause begun at tick 0xFFFFFF00 ends at 0x2E8. Reached looks
    // at the sign of the difference, which is -1000 at the start, so the wrap does no harm.
    DWORD end = GetTickCount() + Milliseconds(seconds);
    do {
        PumpMessages();
        // With no handles given, this sleeps until input arrives or the interval passes.
        // QS_ALLINPUT includes sent messages, so another process's SendMessage does not have to
        // wait for the next poll.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, PollMilliseconds, QS_ALLINPUT);
    } while (!Reached(end));
    // Handles what came in during the last sleep.
    PumpMessages();
}

bool WaitUntil(const std::function<bool()>& ready, double seconds) {
    DWORD end = GetTickCount() + Milliseconds(seconds);
    // The condition is checked before the clock: one that already holds succeeds even with a limit
    // of 0 seconds, and one that comes true during the last sleep still counts.
    while (!ready()) {
        if (Reached(end)) return false;
        PumpMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, PollMilliseconds, QS_ALLINPUT);
    }
    return true;
}

ChildProcess::~ChildProcess() {
    if (!Started()) return;
    // Without a window to close, a process that still runs is ended by force. Its handles are
    // closed only afterwards, since Stop waits on one of them.
    Stop();
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

bool ChildProcess::Running() const {
    // A process handle is signaled once the process has ended, so a wait of 0 merely asks. Unlike
    // the exit code, this also holds for a program that itself returns 259, the value of
    // STILL_ACTIVE.
    return Started() && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

bool ChildProcess::WaitForExit(double seconds) {
    return WaitUntil([&] { return !Running(); }, seconds);
}

DWORD ChildProcess::ExitCode() const {
    // A process that was never started gives STILL_ACTIVE as well; Started tells the two apart.
    DWORD code = STILL_ACTIVE;
    if (Started()) GetExitCodeProcess(info.hProcess, &code);
    return code;
}

void ChildProcess::Stop(HWND window) {
    if (!Running()) return;
    if (window && IsWindow(window)) {
        // Posted, not sent, so that a program which no longer answers cannot hold up this one.
        PostMessageA(window, WM_CLOSE, 0, 0);
        if (WaitForExit(StopPatience)) return;
    }
    TerminateProcess(info.hProcess, 1);
    // TerminateProcess returns before the process is gone, so its end is awaited here.
    WaitForSingleObject(info.hProcess, INFINITE);
}

bool StartProcess(const std::string& windowsPath, const std::string& arguments,
                  ChildProcess* process) {
    // The quotes keep a path with spaces together as the program's first argument.
    std::string commandLine =
        "\"" + windowsPath + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Overwrites process->info, so the ChildProcess passed in must not already hold a started
    // process, whose handles would be lost.
    return CreateProcessA(windowsPath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process->info) != 0;
}

bool OnDesktop(const char* name) {
    char current[256] = "";
    DWORD needed = 0;
    GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, current,
                              sizeof current, &needed);
    return std::strcmp(current, name) == 0;
}

// Call it only after OnDesktop has said no: the new process has the same command line, and without
// that check would start itself again and again.
int RunSelfOnVirtualDesktop(const char* name, int width, int height) {
    // Wine's explorer gives a new desktop the size stored under its name.
    HKEY desktops = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &desktops, nullptr) != ERROR_SUCCESS)
        return 1;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // The size of a REG_SZ value counts its terminating NUL: "1024x768" is stored as 9 bytes.
    RegSetValueExA(desktops, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(size.c_str()),
                   static_cast<DWORD>(size.size() + 1));
    RegCloseKey(desktops);

    std::string commandLine = GetCommandLineA();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = const_cast<char*>(name);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return 1;
    CloseHandle(info.hThread);
    WaitForSingleObject(info.hProcess, INFINITE);
    // Stays 1, the same as for a failed start, if the exit code cannot be read.
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    return static_cast<int>(code);
}

UnmanagedWindows::UnmanagedWindows(const char* executable)
    : settingsKey(std::string("Software\\Wine\\AppDefaults\\") + executable) {
    HKEY driver = nullptr;
    // Creates missing keys along the path. If that fails, no setting is written and the program's
    // windows are managed as they would be otherwise.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, (settingsKey + "\\X11 Driver").c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &driver, nullptr) != ERROR_SUCCESS)
        return;
    const char unmanaged[] = "N";
    RegSetValueExA(driver, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(unmanaged),
                   sizeof unmanaged);
    RegCloseKey(driver);
}

// Removes the program's whole key, so other settings stored for it there go too, and a second
// instance for the same program loses its effect.
UnmanagedWindows::~UnmanagedWindows() { RegDeleteTreeA(HKEY_CURRENT_USER, settingsKey.c_str()); }

std::string ClassName(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string WindowText(HWND window) {
    // Longer texts are cut to 511 characters and the NUL.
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

// What MatchProcessWindow looks for, and where it leaves the result. The strings belong to the
// caller and must last until the enumeration ends.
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
    // FALSE ends the enumeration, so the first match wins.
    return FALSE;
}

}  // namespace

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    // Visits all descendants, not just the direct children.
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
    // Also stops when the process has ended, so a program that fails early does not use up the
    // whole time limit. The result is therefore taken from `found`, not from what WaitUntil
    // returns.
    WaitUntil(
        [&] {
            found = FindProcessWindow(process.info.dwProcessId, className, caption);
            return found || !process.Running();
        },
        seconds);
    return found;
}

namespace {

// /proc as this process sees it through Wine's Z: drive.
std::string ProcPath(const std::string& rest) { return "Z:\\proc\\" + rest; }

// The NUL-separated entries of a /proc file such as environ or cmdline.
std::vector<std::string> NulSeparated(const std::string& bytes) {
    // A last entry without its NUL is kept: "a\0b" gives "a" and "b".
    std::vector<std::string> entries;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        entries.push_back(bytes.substr(start, end - start));
    if (start < bytes.size()) entries.push_back(bytes.substr(start));
    return entries;
}

std::string EnvironmentEntry(const std::string& procDirectory, const char* name) {
    // The "=" is part of the match, so that WINEPREFIX does not match an entry like WINEPREFIX2=x.
    const std::string prefix = std::string(name) + "=";
    const std::optional<std::string> environment = ReadBytes(ProcPath(procDirectory + "\\environ"));
    if (!environment) return "";
    for (const std::string& entry : NulSeparated(*environment))
        if (entry.compare(0, prefix.size(), prefix) == 0) return entry.substr(prefix.size());
    return "";
}

std::string Lowered(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

BOOL CALLBACK CountWindowAndDescendants(HWND window, LPARAM parameter) {
    auto* count = reinterpret_cast<std::pair<DWORD, int>*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Counts the top-level window itself and all below it: a dialog with 5 controls adds 6.
    if (owner == count->first) count->second += 1 + static_cast<int>(ChildWindows(window).size());
    return TRUE;
}

BOOL CALLBACK CountVisibleWindow(HWND window, LPARAM count) {
    if (IsWindowVisible(window)) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

}  // namespace

std::vector<int> UnixProcessesOfThisSession(const std::string& part) {
    // Other Wine sessions on the machine run the same programs: only those
    // of our own prefix count.
    const std::string ourPrefix = EnvironmentEntry("self", "WINEPREFIX");
    const std::string wanted = Lowered(part);
    std::vector<int> found;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(ProcPath("*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        const std::string name = entry.cFileName;
        // Only the all-digit names in /proc are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::optional<std::string> commandLine = ReadBytes(ProcPath(name + "\\cmdline"));
        // A process can end between being listed and being read; it is then skipped.
        if (!commandLine) continue;
        std::string joined = *commandLine;
        // Turns the separators into spaces, so that `part` may span arguments: "a.exe /s" is found
        // in "a.exe\0/s".
        for (char& c : joined)
            if (c == '\0') c = ' ';
        if (Lowered(joined).find(wanted) == std::string::npos) continue;
        if (EnvironmentEntry(name, "WINEPREFIX") != ourPrefix) continue;
        found.push_back(std::stoi(name));
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return found;
}

long UnixProcessStatusKilobytes(int unixPid, const char* field) {
    const std::string label = std::string(field) + ":";
    // For "VmRSS:    1234 kB" atol skips the blanks after the colon and stops before the unit,
    // giving 1234.
    for (const std::string& line : ReadLines(ProcPath(std::to_string(unixPid) + "\\status")))
        if (line.compare(0, label.size(), label) == 0)
            return std::atol(line.c_str() + label.size());
    return -1;
}

int CountProcessWindows(DWORD processId) {
    std::pair<DWORD, int> count{processId, 0};
    EnumWindows(CountWindowAndDescendants, reinterpret_cast<LPARAM>(&count));
    return count.second;
}

int CountVisibleTopLevelWindows() {
    int count = 0;
    EnumWindows(CountVisibleWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

std::vector<std::string> RunningProcessNames() {
    std::vector<std::string> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return names;
    PROCESSENTRY32 entry{};
    // Process32First fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        names.push_back(entry.szExeFile);
    CloseHandle(snapshot);
    return names;
}

// Until the file is created again, ReadAddressLog returns no lines.
void ClearAddressLog() { DeleteFileA(AddressLogPath); }

std::vector<std::string> ReadAddressLog() { return ReadLines(AddressLogPath); }

std::vector<std::string> WaitForAddressLog(size_t count, double seconds) {
    std::vector<std::string> lines;
    // Each poll replaces `lines`, so after a timeout the caller still gets those that did arrive.
    WaitUntil([&] { return (lines = ReadAddressLog()).size() >= count; }, seconds);
    return lines;
}

bool StandInBrowserRunning() {
    for (const std::string& name : RunningProcessNames())
        if (lstrcmpiA(name.c_str(), "logurl.exe") == 0) return true;
    return false;
}

void SendKey(WORD virtualKey, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    // Adds the scan code a real keyboard would send, for programs that read it from the key
    // message.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// The input goes to whichever window has the keyboard focus, so the target must have it first.
void PressKey(WORD virtualKey) {
    SendKey(virtualKey, 0);
    SendKey(virtualKey, KEYEVENTF_KEYUP);
}

int DisplayDpi() {
    HDC screen = GetDC(nullptr);
    // A process that is not DPI-aware is told 96 whatever the scaling, so awareness has to be
    // declared before this is called.
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}
