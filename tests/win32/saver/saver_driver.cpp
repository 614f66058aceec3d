/*
 * Lets tests run the saver as a separate process and look at what it shows. A test prepares or
 * removes the settings file, calls StartSaver, waits for the window, whose handle is kept in the
 * SaverProcess, and then captures pixels as Screenshot values.
 */
#include "saver_driver.h"

#include "pixels.h"
#include "render/win32/gdi_holders.h"

namespace {

const char SaverClassName[] = "WindowsScreenSaverClass";
const char SettingsSection[] = "ScreenSaver.Zorbek";
const char SettingsFile[] = "zorbek.ini";

}  // namespace

// The build hands us the Unix path of zorbek.scr.
std::string SaverWindowsPath() { return WindowsPath(ZORBEK_SCR_PATH); }

// Compares the three low bytes separately and ignores the top one. The tolerance is inclusive:
// 0x10 and 0x13 match at 3 but not at 2.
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
    GdiObject<HBITMAP> picture(
        LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId)));
    BITMAP description{};
    GetObjectA(picture.get(), sizeof description, &description);
    Screenshot shot;
    shot.width = description.bmWidth;
    shot.height = description.bmHeight;
    shot.pixels = ReadBitmapPixels(picture.get(), shot.width, shot.height);
    return shot;
}

Screenshot CaptureWholeScreen() {
    // The virtual screen spans all monitors, so left and top are negative when one lies left of or
    // above the primary.
    return CaptureScreen(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

bool StartSaver(const std::string& arguments, SaverProcess* saver) {
    return StartProcess(SaverWindowsPath(), arguments, saver);
}

HWND WaitForSaverWindow(SaverProcess* saver, double seconds) {
    HWND window = WaitForProcessWindow(*saver, SaverClassName, nullptr, seconds);
    // On a timeout the handle already stored is left as it was.
    if (window) saver->window = window;
    return window;
}

void WaitForFirstFrames(const SaverProcess&) {
    // A few ticks at the 20-millisecond period; the panel rests far longer.
    Pause(1.0);
}

void WriteSettingsFile(const std::vector<std::pair<std::string, std::string>>& values) {
    // Starts from no file, so keys written by an earlier test cannot survive beside the new ones.
    RemoveSettingsFile();
    for (const auto& value : values)
        WritePrivateProfileStringA(SettingsSection, value.first.c_str(), value.second.c_str(),
                                   SettingsFile);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, SettingsFile);  // flush
}

void RemoveSettingsFile() {
    // Flushes the cached copy first, so that it cannot outlive the deleted file.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, SettingsFile);
    DeleteFileA(WindowsDirectoryFile(SettingsFile).c_str());
}
