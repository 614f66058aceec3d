/* Prints the shape of the pointer that the X server shows now, as size, hot
   spot and a hash of its pixels: the driver compares the link's pointer with
   the hand it shows itself, since cursor handles do not cross processes. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdint.h>
#include <stdio.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) return 2;
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (!cursor) return 3;
    uint32_t hash = 2166136261u;
    for (int i = 0; i < cursor->width * cursor->height; ++i)
        hash = (hash ^ (uint32_t)cursor->pixels[i]) * 16777619u;
    printf("%dx%d hot %d,%d pixels %08x\n", cursor->width, cursor->height, cursor->xhot,
           cursor->yhot, (unsigned)hash);
    XFree(cursor);
    XCloseDisplay(display);
    return 0;
}
