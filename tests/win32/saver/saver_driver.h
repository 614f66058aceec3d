// Drives the real zorbek.scr under Wine: starts it, finds its window, reads
// the screen, and prepares the settings file; the rest comes from wine_driver.h.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "wine_driver.h"

// A copy of the screen (or of one rectangle of it), 0x00RRGGBB per pixel.
struct Screenshot {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[(y - top) * width + (x - left)]; }
};

Screenshot CaptureScreen(int left, int top, int width, int height);
Screenshot CaptureWholeScreen();

// A bitmap resource of this test program (it carries the saver's resources),
// with top = left = 0.
Screenshot BitmapPixels(int resourceId);

constexpr uint32_t Rgb(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}
// Channels within `tolerance` of each other.
bool Near(uint32_t a, uint32_t b, int tolerance = 2);

// zorbek.scr as Wine shows the build tree: under Z:.
std::string SaverWindowsPath();

// One run of the saver process; a saver that still runs when it goes out of
// scope is closed through its window, or ended by force.
struct SaverProcess : ChildProcess {
    HWND window = nullptr;

    ~SaverProcess() { Stop(window); }
};

// Starts zorbek.scr with `arguments` (e.g. "/s"). Returns false if it could
// not be started.
bool StartSaver(const std::string& arguments, SaverProcess* saver);
// Waits for the process's top-level saver window; null if none comes.
HWND WaitForSaverWindow(SaverProcess* saver, double seconds);
// Waits until the full-screen saver has painted its first frames.
void WaitForFirstFrames(const SaverProcess& saver);

// zorbek.ini in the Windows directory: written key by key, removed after a test.
void WriteSettingsFile(const std::vector<std::pair<std::string, std::string>>& values);
void RemoveSettingsFile();
