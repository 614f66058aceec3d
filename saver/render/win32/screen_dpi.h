// The screen's dots per inch, which the system scales dialogs and text by
// (96 at 100 %): for the saver's display scale and both programs' dialogs.
#pragma once
#include <windows.h>

#include <cstdint>

#include "render/portable/display_scale.h"
#include "render/win32/gdi_holders.h"

inline int32_t ScreenDpi() {
    WindowDC screen(nullptr);
    const int dpi = screen.valid() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : BaseDpi;
}
