// zorbek-setup.exe: writes the saver it carries into the system directory,
// optionally makes it the current user's screen saver and opens the game site.
//
// The installer runs as the user who started it, so that the registry value
// lands in that user's HKEY_CURRENT_USER and the site opens in that user's
// browser. Only the file write needs administrator rights: where Windows has
// elevation (Vista on), it runs in a second instance of this executable,
// started elevated with WriteSaverSwitch.
#include "installer.h"
#include "render/portable/addresses.h"
#include "resource.h"

#include <cstring>

HICON BigIcon;
HICON SmallIcon;
BYTE SetAsDefault;
BYTE VisitSite;

const char WriteSaverSwitch[] = "/write-saver";

static const char MessageCaption[] = "ZorbekScreensaver installation";
static const char TemporaryFilePrefix[] = "zbk";

static const void* SaverImage(DWORD* length) {
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_SAVER_IMAGE), "USER");
    *length = resource ? SizeofResource(nullptr, resource) : 0;
    HGLOBAL loaded = *length ? LoadResource(nullptr, resource) : nullptr;
    return loaded ? LockResource(loaded) : nullptr;
}

// True only when the whole image is written and on the disk.
static bool WriteWholeFile(const char* path, const void* image, DWORD length) {
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD count = 0;
    bool written = WriteFile(file, image, length, &count, nullptr) && count == length &&
                   FlushFileBuffers(file);
    bool closed = CloseHandle(file) != 0;
    return written && closed;
}

bool WriteSaverFile() {
    // Without a complete path nothing is created.
    if (InstallPath[0] == '\0') return false;
    DWORD length;
    const void* image = SaverImage(&length);
    if (!image) return false;

    // The temporary file lies in the target's directory, so that replacing the
    // target is a rename within one volume.
    char directory[MAX_PATH];
    std::memcpy(directory, InstallPath, sizeof directory);
    char* lastSeparator = std::strrchr(directory, '\\');
    if (!lastSeparator) return false;
    *lastSeparator = '\0';
    char temporaryPath[MAX_PATH];
    if (!GetTempFileNameA(directory, TemporaryFilePrefix, 0, temporaryPath)) return false;

    bool replaced =
        WriteWholeFile(temporaryPath, image, length) &&
        MoveFileExA(temporaryPath, InstallPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced) DeleteFileA(temporaryPath);
    return replaced;
}

// Whether the command line's first argument is WriteSaverSwitch.
static bool AsksToWriteSaver(const char* commandLine) {
    while (*commandLine == ' ' || *commandLine == '\t') ++commandLine;
    const size_t switchLength = sizeof WriteSaverSwitch - 1;
    if (std::strncmp(commandLine, WriteSaverSwitch, switchLength) != 0) return false;
    char next = commandLine[switchLength];
    return next == '\0' || next == ' ' || next == '\t';
}

// Runs this executable again, elevated, to write the saver, and waits for it.
// A declined elevation prompt fails ShellExecuteExA with ERROR_CANCELLED and
// counts as a failed write like any other.
static bool WriteSaverFileElevated() {
    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;

    SHELLEXECUTEINFOA elevated{};
    elevated.cbSize = sizeof elevated;
    // The installer shows its own error message, not the shell's.
    elevated.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    elevated.lpVerb = "runas";
    elevated.lpFile = self;
    elevated.lpParameters = WriteSaverSwitch;
    elevated.nShow = SW_HIDE;
    if (!ShellExecuteExA(&elevated) || !elevated.hProcess) return false;
    WaitForSingleObject(elevated.hProcess, INFINITE);
    DWORD exitCode = SaverNotWrittenExitCode;
    if (!GetExitCodeProcess(elevated.hProcess, &exitCode)) exitCode = SaverNotWrittenExitCode;
    CloseHandle(elevated.hProcess);
    return exitCode == SaverWrittenExitCode;
}

// Windows before Vista has no elevation: there "runas" opens the Run As
// dialog instead, and a user who may write the system directory writes it
// from this process, as the installer always did there.
static bool HasElevation() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    return !GetVersionExA(&version) || version.dwMajorVersion >= 6;
}

static bool WriteSaverFileAsAdministrator() {
    return HasElevation() ? WriteSaverFileElevated() : WriteSaverFile();
}

static void MakeDefaultSaver() {
    HKEY desktop;
    if (RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &desktop) != ERROR_SUCCESS) return;
    RegSetValueExA(desktop, "SCRNSAVE.EXE", 0, REG_SZ, reinterpret_cast<const BYTE*>(InstallPath),
                   static_cast<DWORD>(std::strlen(InstallPath) + 1));
    RegCloseKey(desktop);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    FillInstallPath(SystemDirectoryQuery());
    if (AsksToWriteSaver(commandLine))
        return WriteSaverFile() ? SaverWrittenExitCode : SaverNotWrittenExitCode;

    BigIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_INSTALLER));
    SmallIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_INSTALLER_SMALL));
    if (DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_INSTALL), nullptr, InstallDialogProc, 0) !=
        IDOK) {
        MessageBoxA(nullptr, "Installation cancelled.", MessageCaption, MB_OK | MB_ICONINFORMATION);
        return 0;
    }

    if (WriteSaverFileAsAdministrator()) {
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
