// zorbek for X11: an xscreensaver hack drawing into the window the daemon
// hands over (-root, or -window-id ID), or a desktop window of its own. One
// thread: the 20-millisecond tick, the frame and the X events in turn.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/portable/addresses.h"
#include "render/portable/info_panel.h"
#include "render/x11/arena_frame.h"
#include "render/x11/frame_image.h"
#include "shell/portable/frame_rate.h"
#include "shell/portable/program_options.h"
#include "shell/x11/desktop_dpi.h"
#include "sim/clock.h"
#include "sim/tick.h"
#include "sim/world.h"

extern char** environ;

namespace {

constexpr int64_t TickNanoseconds = 20 * 1000 * 1000;
constexpr int64_t NanosecondsPerSecond = 1000 * 1000 * 1000;
constexpr int ExitSuccess = 0;
constexpr int ExitUsage = 2;
constexpr int ExitFailure = 1;
constexpr int DesktopWindowWidth = 1024;
constexpr int DesktopWindowHeight = 768;

volatile sig_atomic_t StopAsked = 0;
void AskStop(int) { StopAsked = 1; }

// The one window drawn into and what it takes.
struct HostWindow {
    Window window;
    bool ours;  // created here, so also destroyed here
    Visual* visual;
    int depth;
    int32_t width, height;
    GC gc;
    Atom closeAtom;  // WM_DELETE_WINDOW, ours only
};

// The run's state besides the World's.
struct RunState {
    HostWindow host;
    int32_t scale = 1;  // screen pixels a side of an arena pixel
    FrameImage frame;
    FrameDamage damage;  // the last frame's, what was put of it
    FrameImage corner;   // the frames-per-second strip, made on first use
    bool cornerShown;    // the strip was put with the last frame
    bool resized;        // the window's size changed: measure anew before the next frame
    int32_t newWidth, newHeight;
    bool exposureSkipped;  // an Expose came while a new size was pending
    bool windowGone;
    FrameRate frameRate;
};

RunState Run;

// Errors about the window itself mean it went away under us, which ends the
// hack like a destruction; others are reported and skipped.
int NoteXError(Display* display, XErrorEvent* error) {
    if (error->resourceid == Run.host.window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        Run.windowGone = true;
        return 0;
    }
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "zorbek: X error: %s (request %d)\n", text, error->request_code);
    return 0;
}

// The connection is lost (the server ended): no X call can be made any more,
// and Xlib would exit from inside the call that found out. The program ends
// here instead, freeing what is its own; what Xlib holds goes with the process.
int EndWithoutServer(Display*) {
    std::fprintf(stderr, "zorbek: the X server went away\n");
    StopComposing();
    FreeArenaAssets();
    std::exit(ExitFailure);
}

int64_t MonotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
}

double MonotonicSeconds() {
    return static_cast<double>(MonotonicNanoseconds()) / NanosecondsPerSecond;
}

// The daemon names its window in XSCREENSAVER_WINDOW; outside it the real
// root is drawn on. False, with the message printed, when the name is no id:
// drawing elsewhere would draw over another client.
bool FindDaemonWindow(Display* display, Window& window) {
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    if (!named || !*named) {
        window = DefaultRootWindow(display);
        return true;
    }
    uint32_t id = 0;
    std::string problem;
    if (!ParseWindowId(named, id, problem)) {
        std::fprintf(stderr, "zorbek: XSCREENSAVER_WINDOW: %s\n", problem.c_str());
        return false;
    }
    window = static_cast<Window>(id);
    return true;
}

bool AdoptWindow(Display* display, Window window, HostWindow& host) {
    // Named first, so that the error of a window that is not there is taken
    // as its absence, which the caller reports, and not printed as well.
    host.window = window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    host.ours = false;
    host.visual = attributes.visual;
    host.depth = attributes.depth;
    host.width = attributes.width;
    host.height = attributes.height;
    // Structure and exposure only: the keyboard and the mouse stay the daemon's.
    XSelectInput(display, window, StructureNotifyMask | ExposureMask);
    return true;
}

void CreateOwnWindow(Display* display, bool fullScreen, HostWindow& host) {
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    int width = fullScreen || screenWidth < DesktopWindowWidth ? screenWidth : DesktopWindowWidth;
    int height =
        fullScreen || screenHeight < DesktopWindowHeight ? screenHeight : DesktopWindowHeight;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = StructureNotifyMask | ExposureMask | KeyPressMask;
    host.window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWEventMask, &attributes);
    host.ours = true;
    host.visual = DefaultVisual(display, screen);
    host.depth = DefaultDepth(display, screen);
    host.width = width;
    host.height = height;
    XStoreName(display, host.window, "Zorbek");
    XClassHint classHint{const_cast<char*>("zorbek"), const_cast<char*>("Zorbek")};
    XSetClassHint(display, host.window, &classHint);
    host.closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, host.window, &host.closeAtom, 1);
    if (fullScreen) {
        Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(display, host.window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&full), 1);
    }
    XMapWindow(display, host.window);
}

// Opens `address` in the user's browser without waiting for it.
void OpenAddress(const char* address) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with the signals as a new program has them, not blocked
    // and not ignored as they are here.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char program[] = "xdg-open";
    char* arguments[] = {program, const_cast<char*>(address), nullptr};
    pid_t child;
    if (posix_spawnp(&child, program, nullptr, &attributes, arguments, environ) != 0)
        std::fprintf(stderr, "zorbek: cannot run xdg-open for %s\n", address);
    posix_spawnattr_destroy(&attributes);
}

// The keys of a window of our own; false when the key ends the program.
bool HandleKey(XKeyEvent& event) {
    const KeySym key = XLookupKeysym(&event, 0);  // the unshifted key, as with Caps Lock off
    switch (key) {
        case XK_space:
            OpenAddress(GameSiteAddress);
            return true;
        case XK_d:
            OpenAddress(ProjectPageAddress);
            return true;
        case XK_n:
            ResetWorld();
            return true;
        case XK_q:
        case XK_Escape:
            return false;
        default:
            return true;
    }
}

// The rectangle of the kept frame at the same place in the window, clipped to
// the frame.
void PresentFrameRect(Display* display, const PixelRect& rect) {
    const HostWindow& host = Run.host;
    const FrameImage& frame = Run.frame;
    const PixelRect on = ClipToGrid(PixelGrid{frame.pixels, frame.width, frame.height}, rect.left,
                                    rect.top, rect.right - rect.left, rect.bottom - rect.top);
    PutFrameRect(display, host.window, host.gc, frame, on.left, on.top, on.right - on.left,
                 on.bottom - on.top, on.left, on.top);
}

void PresentCorner(Display* display) {
    PutFrameRect(display, Run.host.window, Run.host.gc, Run.corner, 0, 0, Run.corner.width,
                 Run.corner.height, 0, Run.frame.height - Run.corner.height);
}

void ShowFrame(Display* display, const ProgramOptions& options) {
    if (!Run.frame.pixels) return;
    WaitForFramePut(display);  // the server has read the pixels last put
    // The keys reach only a window of our own.
    ComposeArenaFrame(WallClockSeconds(), Run.host.ours, Run.damage);
    for (int32_t i = 0; i < Run.damage.count; ++i) PresentFrameRect(display, Run.damage.rects[i]);
    // Over the damage, and from this frame's pixels: never stale.
    Run.cornerShown = options.showFramesPerSecond &&
                      DrawFramesPerSecond(display, Run.host.visual, Run.host.depth, Run.frame,
                                          Run.frameRate.perSecond, Run.corner);
    if (Run.cornerShown) PresentCorner(display);
    XFlush(display);
    CountFrame(Run.frameRate, MonotonicSeconds());
}

// A frame image of the window's size with the composer started on it; none
// when it cannot be had, and then no frame is shown.
void MakeFrameImage(Display* display) {
    StopComposing();
    DestroyFrameImage(display, Run.frame);
    if (CreateFrameImage(display, Run.host.visual, Run.host.depth, Run.host.width, Run.host.height,
                         Run.frame) &&
        !StartComposing(Run.frame))
        DestroyFrameImage(display, Run.frame);
}

// Handles the queued events; false when the program is to end.
bool HandleEvents(Display* display) {
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.xany.window != Run.host.window) continue;
        switch (event.type) {
            case ConfigureNotify:
                // The last size of a batch wins: a resize and back between
                // two ticks leaves the window as it was.
                Run.newWidth = event.xconfigure.width;
                Run.newHeight = event.xconfigure.height;
                Run.resized = Run.newWidth != Run.host.width || Run.newHeight != Run.host.height;
                break;
            case Expose: {
                // From the kept frame, which holds all of the last one; a
                // resize makes a new frame, put whole, and one given up
                // puts the kept frame whole.
                if (Run.resized) Run.exposureSkipped = true;
                if (Run.resized || !Run.frame.pixels) break;
                const XExposeEvent& exposed = event.xexpose;
                PresentFrameRect(display, PixelRect{exposed.x, exposed.y, exposed.x + exposed.width,
                                                    exposed.y + exposed.height});
                // The strip's image still holds the last frame's strip.
                if (Run.cornerShown && exposed.x < Run.corner.width &&
                    exposed.y + exposed.height > Run.frame.height - Run.corner.height)
                    PresentCorner(display);
                break;
            }
            case DestroyNotify:
                Run.windowGone = true;
                break;
            case KeyPress:
                if (!HandleKey(event.xkey)) return false;
                break;
            case ClientMessage:
                if (Run.host.ours &&
                    static_cast<Atom>(event.xclient.data.l[0]) == Run.host.closeAtom)
                    return false;
                break;
            default:
                break;
        }
        if (Run.windowGone) return false;
    }
    return !Run.windowGone;
}

void Release(Display* display) {
    StopComposing();
    DestroyFrameImage(display, Run.corner);
    DestroyFrameImage(display, Run.frame);
    if (Run.host.gc) XFreeGC(display, Run.host.gc);
    if (Run.host.ours && !Run.windowGone) XDestroyWindow(display, Run.host.window);
    FreeArenaAssets();
    XCloseDisplay(display);
}

// Reads the command line into `options`; false when the program ends there,
// with `exitCode`: after the usage asked for, or after a bad option and the
// usage.
bool ReadOptions(int argc, char** argv, ProgramOptions& options, int& exitCode) {
    std::string error;
    if (!ParseProgramOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zorbek: %s\n%s", error.c_str(), ProgramUsage);
        exitCode = ExitUsage;
        return false;
    }
    if (options.helpAsked) {
        std::fputs(ProgramUsage, stdout);
        exitCode = ExitSuccess;
        return false;
    }
    if (options.versionAsked) {
        std::puts("zorbek " ZORBEK_VERSION);
        exitCode = ExitSuccess;
        return false;
    }
    return true;
}

// SIGTERM and SIGINT are held back except while waiting, so that a stop
// asked for at any moment ends the wait at once and nothing else. Returns the
// signal mask to wait with.
sigset_t HoldStopSignals() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    struct sigaction stop {};
    stop.sa_handler = AskStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    signal(SIGCHLD, SIG_IGN);  // browsers started by the keys are not waited for
    return waitMask;
}

// The window the options name: the daemon's or a given one adopted, or one
// of our own created. False, with the message printed, when the window named
// does not exist.
bool TakeWindow(Display* display, const ProgramOptions& options) {
    switch (options.place) {
        case DrawingPlace::DaemonWindow:
        case DrawingPlace::GivenWindow: {
            Window window = static_cast<Window>(options.windowId);
            if (options.place == DrawingPlace::DaemonWindow && !FindDaemonWindow(display, window))
                return false;
            if (!AdoptWindow(display, window, Run.host)) {
                std::fprintf(stderr, "zorbek: no window 0x%lx\n", window);
                return false;
            }
            break;
        }
        case DrawingPlace::DesktopWindow:
        case DrawingPlace::FullScreen:
            CreateOwnWindow(display, options.place == DrawingPlace::FullScreen, Run.host);
            break;
    }
    return true;
}

// The display with the window the options name, ready to draw in; null, with
// the message printed and what was had released, when there is no display or
// no window that takes the frame's pixels.
Display* OpenHostWindow(const ProgramOptions& options) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "zorbek: cannot open the display \"%s\"\n", XDisplayName(nullptr));
        return nullptr;
    }
    XSetErrorHandler(NoteXError);
    XSetIOErrorHandler(EndWithoutServer);
    if (!TakeWindow(display, options)) {
        XCloseDisplay(display);
        return nullptr;
    }
    HostWindow& host = Run.host;
    if (!VisualIsTrueColor(host.visual)) {
        std::fprintf(stderr, "zorbek: the window's visual is not TrueColor\n");
        Release(display);
        return nullptr;
    }
    host.gc = XCreateGC(display, host.window, 0, nullptr);
    return display;
}

// The sheets and the panel's fonts; false, with the message printed and
// everything released, when they cannot be had.
bool LoadAssets(Display* display, const ProgramOptions& options) {
    Run.scale = ProgramDisplayScale(options, DesktopDpi(display));
    if (!LoadArenaAssets(Run.scale)) {
        std::fprintf(stderr, "zorbek: no sans-serif font found through fontconfig\n");
        Release(display);
        return false;
    }
    return true;
}

// The World and the frame image for the window as it is at the start.
void StartArena(Display* display, const ProgramOptions& options) {
    SeedProgramRandom(options);
    StartProgramArena(options, Run.host.width / Run.scale, Run.host.height / Run.scale);
    MakeFrameImage(display);
    StartFrameRate(Run.frameRate, MonotonicSeconds());
}

// A new arena and frame image for the window's new size, as a new saver on a
// screen of that size starts.
void TakeNewSize(Display* display, const ProgramOptions& options) {
    Run.resized = false;
    Run.exposureSkipped = false;
    Run.host.width = Run.newWidth;
    Run.host.height = Run.newHeight;
    StartProgramArena(options, Run.host.width / Run.scale, Run.host.height / Run.scale);
    MakeFrameImage(display);
}

// Waits up to `wait` nanoseconds for the X connection, the one place where a
// stop signal comes in.
void WaitForEvents(Display* display, int64_t wait, const sigset_t& waitMask) {
    const timespec timeout{static_cast<time_t>(wait / NanosecondsPerSecond),
                           static_cast<long>(wait % NanosecondsPerSecond)};
    XFlush(display);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    ppoll(&connection, 1, &timeout, &waitMask);
}

// The ticks, each with its frame, until a stop is asked for or the events end
// the program.
void RunTicks(Display* display, const ProgramOptions& options, const sigset_t& waitMask) {
    uint32_t ticksLeft = options.testTicks;
    int64_t nextTick = MonotonicNanoseconds() + TickNanoseconds;
    while (!StopAsked && HandleEvents(display)) {
        const int64_t wait = nextTick - MonotonicNanoseconds();
        if (wait > 0) {
            WaitForEvents(display, wait, waitMask);
            continue;  // events first, then the tick when it is due
        }
        if (Run.resized) TakeNewSize(display, options);
        if (Run.exposureSkipped && Run.frame.pixels) {
            // A new size came and went: what was exposed meanwhile is put now.
            Run.exposureSkipped = false;
            PresentFrameRect(display, PixelRect{0, 0, Run.frame.width, Run.frame.height});
        }
        const bool ticking = !options.testTicksGiven || ticksLeft > 0;
        if (ticking) {
            SimulateTick();
            MoveInfoPanel();
        }
        ShowFrame(display, options);
        // Ticks are not caught up after a stall: one is due a period after
        // this one, as a platform timer delivers them.
        nextTick += TickNanoseconds;
        const int64_t now = MonotonicNanoseconds();
        if (nextTick < now) nextTick = now + TickNanoseconds;
        // The test's ticks come one after another without waiting, each with
        // its frame, then the World holds still.
        if (options.testTicksGiven && ticking && --ticksLeft > 0) nextTick = now;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ProgramOptions options;
    int exitCode = ExitSuccess;
    if (!ReadOptions(argc, argv, options, exitCode)) return exitCode;
    const sigset_t waitMask = HoldStopSignals();
    Display* display = OpenHostWindow(options);
    if (!display) return ExitFailure;
    if (!LoadAssets(display, options)) return ExitFailure;
    StartArena(display, options);
    RunTicks(display, options, waitMask);
    Release(display);
    return ExitSuccess;
}
