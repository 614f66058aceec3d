// The DPI that the desktop names for its text: the X resource Xft.dpi, which
// desktops set from their scaling (96 is 100 %).
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

// 0 when the server's resources name none, or no number.
int32_t DesktopDpi(Display* display);
