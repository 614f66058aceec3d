#include "installer.h"

#include <cstring>

char InstallPath[MAX_PATH];

static const char SaverFileName[] = "\\zorbek.scr";

using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE process, PBOOL underWow64);

// Systems older than WOW64 lack these functions, so they are looked up rather
// than imported: a static import would keep the installer from starting there.
template <typename Function>
static Function Kernel32Function(const char* name) {
    FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), name);
    // Through the generic function type, which converts to any other without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

DirectoryQuery SystemDirectoryQuery() {
    auto isWow64Process = Kernel32Function<IsWow64ProcessFunction>("IsWow64Process");
    auto wow64DirectoryQuery = Kernel32Function<DirectoryQuery>("GetSystemWow64DirectoryA");
    BOOL underWow64 = FALSE;
    if (isWow64Process && wow64DirectoryQuery && isWow64Process(GetCurrentProcess(), &underWow64) &&
        underWow64)
        return wow64DirectoryQuery;
    return GetSystemDirectoryA;
}

bool FillInstallPath(DirectoryQuery queryDirectory) {
    // The query returns the length without the NUL, 0 on failure, or the size
    // it would need when the buffer is too small.
    UINT length = queryDirectory(InstallPath, MAX_PATH);
    if (length == 0 || length + sizeof SaverFileName > MAX_PATH) {
        InstallPath[0] = '\0';
        return false;
    }
    std::memcpy(InstallPath + length, SaverFileName, sizeof SaverFileName);
    return true;
}
