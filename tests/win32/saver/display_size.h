// The display's size as the test changes it (on a Wine virtual desktop, see
// virtual_desktop_main.cpp); every top-level window gets WM_DISPLAYCHANGE.
#pragma once
#include <windows.h>

inline bool SetDisplaySize(int width, int height) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL &&
           GetSystemMetrics(SM_CXVIRTUALSCREEN) == width &&
           GetSystemMetrics(SM_CYVIRTUALSCREEN) == height;
}

// Back to the size the desktop was made with.
inline void RestoreDisplaySize() { ChangeDisplaySettingsA(nullptr, 0); }
