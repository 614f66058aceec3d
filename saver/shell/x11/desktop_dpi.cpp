/*
 * Looks the DPI up in a temporary database parsed from the resource string Xlib fetched on
 * connecting, so later desktop changes go unseen.
 */
#include "shell/x11/desktop_dpi.h"

#include <X11/Xresource.h>

#include <cstdlib>

int32_t DesktopDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (!resources) return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database) return 0;
    char* type = nullptr;
    XrmValue value{};
    int32_t dpi = 0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        // Fractional values are written too (120.5); past the largest scale is enough.
        const double read = std::strtod(value.addr, nullptr);
        // Rounds to nearest, so 120.5 gives 121; NaN fails the comparisons and gives 0.
        dpi = read > 0 && read < 100000 ? static_cast<int32_t>(read + 0.5) : 0;
    }
    // value.addr points into the database, so this must follow the parsing.
    XrmDestroyDatabase(database);
    return dpi;
}
