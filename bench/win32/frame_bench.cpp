// Cost of one frame of the full-screen saver under Wine: the saver's frames on
// a window of our own, for busy arenas of 1920 x 1080 and 3840 x 2160.
//
//   zorbek_frame_bench.exe [frames]
//
// Each case builds a World as the saver would (ResetWorld, then a few hundred
// ticks, just past the first explosions, so bombs, flames and walls are about
// while the arena is still full), then runs `frames` frames as the saver does:
// a tick and the panel's motion, then the frame composed and what changed
// shown, then the message queue read. It prints the milliseconds per frame of
// the tick, of composing and showing, and of that and reading the queue,
// which includes Wine's flush to the display.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/win32/drawing_assets.h"
#include "render/win32/frame_renderer.h"
#include "render/portable/info_panel.h"
#include "shell/win32/host_library.h"
#include "sim/settings.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/tick.h"
#include "sim/world.h"

namespace {

const char BenchClass[] = "ZorbekFrameBench";
// With one bomb in a thousand encounters, 255 ticks leave the arenas below
// crowded and burning but not yet emptied by chain explosions.
constexpr int WarmUpTicks = 255;

LARGE_INTEGER Frequency;

double Now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(Frequency.QuadPart);
}

LRESULT CALLBACK BenchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:  // as the saver paints
            PaintFrame(window, false);
            return 0;
        case WM_ERASEBKGND:
            return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Every skin enabled, so the panel carries its most icons and numbers, room
// for `population` figures and a low bomb rate; a population of 0 is the
// defaults of the screen.
struct Population {
    int32_t figures;
};
int32_t ReadBenchSetting(const char* key, int32_t fallback, void* context) {
    const int32_t figures = static_cast<Population*>(context)->figures;
    if (!figures) return fallback;  // the defaults of the screen
    if (!std::strcmp(key, "StartPlayers") || !std::strcmp(key, "SkinPlayers") ||
        !std::strcmp(key, "MaxPlayers"))
        return figures;
    if (!std::strcmp(key, "SkinSelect")) return 511;
    if (!std::strcmp(key, "BombSpawn")) return 1;
    return fallback;
}

template <typename Record>
int CountList(const Record* record) {
    int count = 0;
    for (; record; record = record->next) ++count;
    return count;
}

void RunCase(int width, int height, int32_t figures, int frames) {
    Population population{figures};
    FillSettings(width, height, ReadBenchSetting, &population);
    MeasureArena(0, 0, width, height);
    GameRandom.Seed(20261218);
    ResetWorld();
    for (int i = 0; i < WarmUpTicks; ++i) SimulateTick();
    InitInfoPanel();

    HWND window = CreateWindowExA(WS_EX_TOPMOST, BenchClass, "Frame bench", WS_POPUP | WS_VISIBLE,
                                  0, 0, width, height, nullptr, nullptr, hMainInstance, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    PumpMessages();
    UpdateWindow(window);      // the first paint maps the window; not counted
    ComposeNextFrame(window);  // nor the first frame, shown whole
    PumpMessages();

    std::printf("%4ld x %4ld, %5d players, %4d bombs, %4d flames, %5d walls: ", client.right,
                client.bottom, CountList(World.players), CountList(World.bombs),
                CountList(World.flames), CountList(World.walls));
    std::fflush(stdout);
    double renderSeconds = 0;
    double pixelsShown = 0;  // copied to the window
    double paintedSeconds = 0;
    double tickSeconds = 0;
    for (int i = 0; i < frames; ++i) {
        double start = Now();
        SimulateTick();
        MoveInfoPanel();
        tickSeconds += Now() - start;
        start = Now();
        pixelsShown += static_cast<double>(ComposeNextFrame(window));
        GdiFlush();
        renderSeconds += Now() - start;
        PumpMessages();
        paintedSeconds += Now() - start;
    }

    std::printf("tick %6.2f ms, frame %6.2f ms, painted frame %6.2f ms, %5.1f%% shown\n",
                1000 * tickSeconds / frames, 1000 * renderSeconds / frames,
                1000 * paintedSeconds / frames,
                100 * pixelsShown / frames / (static_cast<double>(client.right) * client.bottom));
    std::fflush(stdout);
    DestroyWindow(window);
    PumpMessages();
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 100;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: zorbek_frame_bench.exe [frames]\n");
        return 2;
    }
    QueryPerformanceFrequency(&Frequency);
    hMainInstance = GetModuleHandleA(nullptr);
    WNDCLASSA benchClass{};
    benchClass.lpfnWndProc = BenchProc;
    benchClass.hInstance = hMainInstance;
    benchClass.lpszClassName = BenchClass;
    RegisterClassA(&benchClass);
    LoadDrawingAssets(hMainInstance, FALSE, 1);

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    std::printf("screen %d x %d, %d frames per case\n", screenWidth, screenHeight, frames);
    const int sizes[][2] = {{1920, 1080}, {3840, 2160}};
    const int32_t populations[] = {0, 3000, 10000};
    for (const auto& size : sizes) {
        if (size[0] > screenWidth || size[1] > screenHeight) {
            std::printf("%4d x %4d: skipped, larger than the screen\n", size[0], size[1]);
            continue;
        }
        for (int32_t figures : populations) RunCase(size[0], size[1], figures, frames);
    }
    FreeDrawingAssets();
    return 0;
}
