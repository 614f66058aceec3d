// What every driver of a Windows program under Wine needs: the program's path
// as Wine sees it, waiting on another process without freezing our own
// windows, starting and ending that process, finding its windows, reading
// files and the stand-in browser's address log, and input as a user gives it.
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "address_log.h"

// ---------------------------------------------------------------------------
// Paths and files.

// A Unix path of the build tree as Wine shows it, under Z:; a path that does
// not start with "/" is taken to be a Windows path already and kept.
std::string WindowsPath(const std::string& path);

// A file in the Windows directory, where a name without a directory puts a
// private-profile file, and in the system directory (for a 32-bit process the
// one that WOW64 maps System32 to).
std::string WindowsDirectoryFile(const char* name);
std::string SystemDirectoryFile(const char* name);

bool FileExists(const std::string& path);
// The whole file, or nothing when it cannot be opened.
std::optional<std::string> ReadBytes(const std::string& path);
// The file's lines without their line ends; none when it cannot be opened.
std::vector<std::string> ReadLines(const std::string& path);

// ---------------------------------------------------------------------------
// Waiting. Every wait keeps this thread's windows answering, since the other
// process may send them messages (a dialog owned by one of them, a preview
// child in one of them). The time limits only guard against hanging.

constexpr double Patience = 20;  // seconds

// Runs the messages that are waiting for this thread's windows.
void PumpMessages();
// Runs this thread's messages for `seconds`.
void Pause(double seconds);
// Polls `ready` until it holds; false if it still does not after `seconds`.
bool WaitUntil(const std::function<bool()>& ready, double seconds = Patience);

// ---------------------------------------------------------------------------
// Processes.

// One run of another program, ended when it goes out of scope.
struct ChildProcess {
    PROCESS_INFORMATION info{};

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool Started() const { return info.hProcess != nullptr; }
    bool Running() const;
    // Waits for the process to end; false if it still runs after `seconds`.
    bool WaitForExit(double seconds = Patience);
    // STILL_ACTIVE while it runs.
    DWORD ExitCode() const;
    // Ends a process that still runs: first by closing `window` if one is
    // given, as a user would, then by force. Waits until it has ended.
    void Stop(HWND window = nullptr);
};

// Starts the program at `windowsPath` with the arguments after its quoted
// name; false if it could not be started.
bool StartProcess(const std::string& windowsPath, const std::string& arguments,
                  ChildProcess* process);

// Whether this thread runs on the desktop of that name ("Default" is the
// session's own).
bool OnDesktop(const char* name);
// Runs this program again with the same arguments on a Wine virtual desktop of
// that name and size, and returns its exit code (or 1 if it could not start).
// Programs started from there share the desktop; it is the one way under Xvfb
// to change the display's size (ChangeDisplaySettings) while programs run.
int RunSelfOnVirtualDesktop(const char* name, int width, int height);

// While one lives, Wine gives the windows of the program of that file name
// (e.g. "zorbek.scr") that start meanwhile no window manager. On a display
// without one (Xvfb) Wine waits two seconds for each managed window it hides
// to be withdrawn; unmanaged, a dialog closes at once.
struct UnmanagedWindows {
    std::string settingsKey;

    explicit UnmanagedWindows(const char* executable);
    UnmanagedWindows(const UnmanagedWindows&) = delete;
    UnmanagedWindows& operator=(const UnmanagedWindows&) = delete;
    ~UnmanagedWindows();
};

// ---------------------------------------------------------------------------
// Windows of another process.

std::string ClassName(HWND window);
// The text as the system keeps it for the window: a top-level window's
// caption, a static's or a button's text.
std::string WindowText(HWND window);
// The text as the control itself answers WM_GETTEXT, which also reads an
// edit field of another process.
std::string ControlText(HWND control);
std::vector<HWND> ChildWindows(HWND parent);

// The screen's DPI, the session's display scaling (96 is 100 %).
int DisplayDpi();

// A visible top-level window of the process with that class and, unless
// `caption` is null, that caption; null if there is none.
HWND FindProcessWindow(DWORD processId, const char* className, const char* caption = nullptr);
// Waits for such a window; null if none comes or the process ends first.
HWND WaitForProcessWindow(const ChildProcess& process, const char* className,
                          const char* caption = nullptr, double seconds = Patience);

// ---------------------------------------------------------------------------
// What processes hold. Under Wine every Windows process is also a Unix process,
// whose /proc files this process reads through Z:; Wine has no
// GetProcessMemoryInfo for another process nor a count of its GUI objects.

// The Unix process ids of this Wine session's processes (those with our
// WINEPREFIX) whose command line holds `part`, compared without case.
std::vector<int> UnixProcessesOfThisSession(const std::string& part);
// A field of /proc/<pid>/status in kilobytes ("RssAnon", "VmRSS"); -1 when
// the process or the field is not there.
long UnixProcessStatusKilobytes(int unixPid, const char* field);

// Every window of the process, top-level (shown or not) and their
// descendants: the USER objects of its windows.
int CountProcessWindows(DWORD processId);
// The visible top-level windows of every process on this desktop.
int CountVisibleTopLevelWindows();
// The executable names of the processes running in this Wine session.
std::vector<std::string> RunningProcessNames();

// ---------------------------------------------------------------------------
// The address log (address_log.h): what the stand-in browser was asked to open.

void ClearAddressLog();
std::vector<std::string> ReadAddressLog();
// Waits until the log has at least `count` lines (or `seconds` pass) and returns them.
std::vector<std::string> WaitForAddressLog(size_t count, double seconds = Patience);
// Whether a stand-in browser is still running, so that its line may yet come.
bool StandInBrowserRunning();

// ---------------------------------------------------------------------------
// Input, as the keyboard gives it.

void SendKey(WORD virtualKey, DWORD flags);
// A key pressed and released.
void PressKey(WORD virtualKey);
