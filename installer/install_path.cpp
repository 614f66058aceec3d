#include "installer.h"

#include <cstring>

char InstallPath[MAX_PATH];

static const char SaverFileName[] = "\\zorbek.scr";

DirectoryQuery SystemDirectoryQuery() {
    BOOL underWow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &underWow64) && underWow64)
        return GetSystemWow64DirectoryA;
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
