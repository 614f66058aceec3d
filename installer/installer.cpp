// zorbek-setup.exe: writes the saver it carries into the system directory,
// optionally makes it the current user's screen saver and opens the game site.
#include "installer.h"
#include "resource.h"
#include "shell/portable/addresses.h"

#include <cstring>

HICON BigIcon;
HICON SmallIcon;
BYTE SetAsDefault;
BYTE VisitSite;

static const char MessageCaption[] = "DuvevuRirarizavir installation";

bool WriteSaverFile() {
    // Without a complete path nothing is created.
    if (InstallPath[0] == '\0') return false;
    HANDLE file = CreateFileA(InstallPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;

    bool written = false;
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_SAVER_IMAGE), "USER");
    DWORD length = resource ? SizeofResource(nullptr, resource) : 0;
    HGLOBAL loaded = length ? LoadResource(nullptr, resource) : nullptr;
    const void* image = loaded ? LockResource(loaded) : nullptr;
    if (image) {
        DWORD count = 0;
        written = WriteFile(file, image, length, &count, nullptr) && count == length;
    }
    // A partly written file stays in place.
    CloseHandle(file);
    return written;
}

static void MakeDefaultSaver() {
    HKEY desktop;
    if (RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &desktop) != ERROR_SUCCESS) return;
    RegSetValueExA(desktop, "SCRNSAVE.EXE", 0, REG_SZ, reinterpret_cast<const BYTE*>(InstallPath),
                   static_cast<DWORD>(std::strlen(InstallPath) + 1));
    RegCloseKey(desktop);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    BigIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_INSTALLER));
    SmallIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_INSTALLER_SMALL));
    FillInstallPath(SystemDirectoryQuery());

    if (DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_INSTALL), nullptr, InstallDialogProc, 0) !=
        IDOK) {
        MessageBoxA(nullptr, "Installation cancelled.", MessageCaption, MB_OK | MB_ICONINFORMATION);
        return 0;
    }

    if (WriteSaverFile()) {
        if (SetAsDefault) MakeDefaultSaver();
        MessageBoxA(nullptr, "Installation successfully completed.", MessageCaption,
                    MB_OK | MB_ICONINFORMATION);
    } else {
        MessageBoxA(nullptr, "Error has occurred during installation process.", MessageCaption,
                    MB_OK | MB_ICONERROR);
    }
    if (VisitSite)
        ShellExecuteA(nullptr, nullptr, GameSiteAddress, nullptr, nullptr, SW_SHOWNORMAL);
    return 0;
}
