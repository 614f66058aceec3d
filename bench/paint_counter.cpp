// Counts what reaches an X window from outside the program that draws it, for
// bench/cpu.sh. Built by that script with the host compiler against Xlib and
// the DAMAGE extension.
//
//   paint_counter --count WINDOW_ID SECONDS [GAP_MS]
//       Watches the window for SECONDS and prints one line
//         seconds=S reports=R frames=F pixels=P
//       A report is the damage of one drawing request as the X server saw
//       it: the request's area clipped to the window's visible part
//       (children included), as one or more disjoint boxes. `pixels` is the
//       sum of the boxes' areas over all reports, so a pixel drawn twice
//       counts twice. A frame is a burst of reports: a report that arrives
//       within GAP_MS (default 3) of the last one belongs to the same frame.
//
//   paint_counter --create WIDTHxHEIGHT
//       Creates and maps a window of that size at the top left of the
//       screen, prints its id in hex and keeps it until killed, for a
//       program that draws into a window it is given.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr double DefaultFrameGapMs = 3.0;
constexpr int UsageError = 2;
constexpr int MillisecondsPerSecond = 1000;

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: paint_counter --count WINDOW_ID SECONDS [GAP_MS]\n"
                 "       paint_counter --create WIDTHxHEIGHT\n");
    return UsageError;
}

struct PaintCount {
    long long reports = 0;
    long long frames = 0;
    long long pixels = 0;
};

// A window that goes away ends the count early instead of killing us.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

int CountPaints(Display* display, Window window, double seconds, double frameGapMs) {
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "paint_counter: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    // Raw rectangles: one event per box of every drawing request, so the
    // count needs no DamageSubtract round trips and sees each request apart.
    Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);

    PaintCount count;
    const double frameGap = frameGapMs / MillisecondsPerSecond;
    const double start = Now();
    const double end = start + seconds;
    double lastReport = -1.0;
    for (double now = start; now < end; now = Now()) {
        if (!XPending(display)) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, static_cast<int>((end - now) * MillisecondsPerSecond) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != damageEvent + XDamageNotify) continue;
        const XDamageNotifyEvent& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        count.pixels += static_cast<long long>(notify.area.width) * notify.area.height;
        if (notify.more) continue;  // more boxes of the same request follow
        const double arrived = Now();
        ++count.reports;
        if (lastReport < 0 || arrived - lastReport >= frameGap) ++count.frames;
        lastReport = arrived;
    }
    const double elapsed = Now() - start;
    XDamageDestroy(display, damage);
    XSync(display, False);
    std::printf("seconds=%.3f reports=%lld frames=%lld pixels=%lld\n", elapsed, count.reports,
                count.frames, count.pixels);
    return 0;
}

int HoldWindow(Display* display, unsigned width, unsigned height) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel, &attributes);
    XStoreName(display, window, "paint_counter");
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("0x%lx\n", window);
    std::fflush(stdout);
    // The window lives as long as the connection; nothing to do but wait.
    for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "paint_counter: cannot open display\n");
        return 1;
    }
    if (!std::strcmp(argv[1], "--count") && (argc == 4 || argc == 5)) {
        const Window window = std::strtoul(argv[2], nullptr, 0);
        const double seconds = std::atof(argv[3]);
        const double gap = argc == 5 ? std::atof(argv[4]) : DefaultFrameGapMs;
        if (!window || seconds <= 0 || gap <= 0) return Usage();
        return CountPaints(display, window, seconds, gap);
    }
    unsigned width = 0;
    unsigned height = 0;
    if (!std::strcmp(argv[1], "--create") && argc == 3 &&
        std::sscanf(argv[2], "%ux%u", &width, &height) == 2 && width && height) {
        return HoldWindow(display, width, height);
    }
    return Usage();
}
