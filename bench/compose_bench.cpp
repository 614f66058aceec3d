// The frame composer on the saver's own runs: for each screen and population,
// a World started as the saver starts it, warmed up past the first blasts,
// then frames of tick, panel motion and composition as the saver makes them,
// the panel's picture redrawn when its reading changes (the clock going on
// a second every 50 frames). Prints the composition's cost per frame, how
// often the damage was none, in part or whole, the mean rectangles per frame,
// the share of the frame they cover and how often the panel was redrawn.
//
//   zorbek_compose_bench [ART_DIR] [FRAMES] [RECT_COST] [WIDTHxHEIGHT [FIGURES]]
//
// RECT_COST is the cost of a rectangle to the platform in pixels (640, as
// under Wine, by default; 1536 for the X server). FIGURES is a population or
// "default"; the last two choose one case.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/portable/bmp_sheet.h"
#include "render/portable/frame_composer.h"
#include "render/portable/info_panel.h"
#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_layout.h"
#include "sim/settings.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/tick.h"
#include "sim/world.h"

namespace {

constexpr int WarmUpTicks = 255;
constexpr int FramesPerSecond = 50;
constexpr int32_t StartSecond = 1800000000;
constexpr int64_t DefaultRectCost = 640;

struct Screen {
    int32_t width, height;
};
const Screen Screens[] = {{1920, 1080}, {3840, 2160}};
const int32_t Populations[] = {0, 3000, 10000};  // 0: the defaults of the screen

int32_t StoredNothing(const char*, int32_t fallback, void*) { return fallback; }

// A stand-in for the panel's picture drawn again where `redraw` says: its
// box, filled with a colour of each redraw's own, so that redrawn parts
// differ.
void DrawStandInPanel(const PixelGrid& panel, int32_t redrawNumber, const PanelRedraw& redraw) {
    const uint32_t fill = PanelFill ^ (static_cast<uint32_t>(redrawNumber) & 0xFF);
    for (int32_t i = 0; i < redraw.count; ++i)
        DrawOutlinedRectWithin(panel, PixelRect{0, 0, panel.width, panel.height}, redraw.areas[i],
                               PanelWhite, fill);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string art = argc > 1 && argv[1][0] ? argv[1] : ZORBEK_ART_DIR;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 500;
    DecodedSheets decoded;
    SpriteSheetPixels sheets{};
    if (!LoadSheetFiles(art, decoded, sheets) || frames <= 0) {
        std::fprintf(stderr,
                     "usage: zorbek_compose_bench [ART_DIR] [FRAMES] [RECT_COST] [WIDTHxHEIGHT "
                     "[FIGURES]]\n");
        return 2;
    }
    std::printf("%-10s %-8s %8s %9s %6s %6s %6s %7s %7s %7s\n", "screen", "figures", "alive",
                "ms/frame", "none", "part", "whole", "rects", "share", "panel");
    const int64_t rectCost = argc > 3 ? std::atoll(argv[3]) : DefaultRectCost;
    const std::string onlyScreen = argc > 4 ? argv[4] : "";
    const std::string onlyFigures = argc > 5 ? argv[5] : "";
    for (const Screen& screen : Screens)
        for (int32_t population : Populations) {
            const std::string size =
                std::to_string(screen.width) + "x" + std::to_string(screen.height);
            const std::string figures = population ? std::to_string(population) : "default";
            if ((!onlyScreen.empty() && onlyScreen != size) ||
                (!onlyFigures.empty() && onlyFigures != figures))
                continue;
            MeasureArena(0, 0, screen.width, screen.height);
            FillSettings(screen.width, screen.height, StoredNothing, nullptr);
            Settings.SkinSelect = 511;
            Settings.SkinCount = 9;
            if (population)
                Settings.StartPlayers = Settings.MaxPlayers = Settings.SkinPlayers = population;
            GameRandom.Seed(1);
            ResetWorld();
            RestartInfoPanel();
            for (int tick = 0; tick < WarmUpTicks; ++tick) {
                SimulateTick();
                MoveInfoPanel();
            }
            std::vector<uint32_t> backPixels(static_cast<size_t>(screen.width) * screen.height);
            std::vector<uint32_t> panelPixels(static_cast<size_t>(InfoPanel.width) *
                                              InfoPanel.height);
            const PixelGrid panel{panelPixels.data(), InfoPanel.width, InfoPanel.height};
            PixelGrid back{backPixels.data(), screen.width, screen.height};
            const PieceShower store{StorePiece, &back};
            FrameComposer composer;
            if (!BeginComposing(composer, screen.width, screen.height, rectCost)) return 1;
            FrameDamage damage;
            ShownPanel shown{};
            const PanelRedraw first =
                RenewPanelReading(shown, StartSecond, panel.width, panel.height);
            DrawStandInPanel(panel, 0, first);
            int redraws = 0;
            ComposeFrame(composer, sheets, panel, InfoPanel.x, InfoPanel.y, first, store, damage);
            double seconds = 0, rects = 0, area = 0;
            int none = 0, part = 0, whole = 0;
            for (int frame = 1; frame <= frames; ++frame) {
                SimulateTick();
                MoveInfoPanel();
                const PanelRedraw redraw = RenewPanelReading(
                    shown, StartSecond + frame / FramesPerSecond, panel.width, panel.height);
                DrawStandInPanel(panel, frame, redraw);
                redraws += redraw.count > 0;
                const auto start = std::chrono::steady_clock::now();
                ComposeFrame(composer, sheets, panel, InfoPanel.x, InfoPanel.y, redraw, store,
                             damage);
                seconds +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                int64_t covered = 0;
                for (int32_t i = 0; i < damage.count; ++i)
                    covered += static_cast<int64_t>(damage.rects[i].right - damage.rects[i].left) *
                               (damage.rects[i].bottom - damage.rects[i].top);
                const bool isWhole = covered == static_cast<int64_t>(screen.width) * screen.height;
                (damage.count == 0 ? none : isWhole ? whole : part) += 1;
                rects += damage.count;
                area += static_cast<double>(covered) /
                        (static_cast<double>(screen.width) * screen.height);
            }
            EndComposing(composer);
            std::printf("%-10s %-8s %8d %9.3f %6d %6d %6d %7.1f %6.1f%% %6.1f%%\n", size.c_str(),
                        figures.c_str(), World.TotalAlive, 1000 * seconds / frames, none, part,
                        whole, rects / frames, 100 * area / frames, 100.0 * redraws / frames);
            std::fflush(stdout);
        }
    return 0;
}
