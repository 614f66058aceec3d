// ComposeFrame natively on busy arenas of 1920 x 1080 and 3840 x 2160, with
// the committed sheets: the same Worlds as the Windows frame benchmark
// (bench/win32/frame_bench.cpp), without the platform's share of a frame.
//
//   zorbek_compose_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/portable/bmp_sheet.h"
#include "render/portable/frame_composer.h"
#include "render/portable/info_panel.h"
#include "render/portable/keyed_sheet.h"
#include "shell/portable/settings.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/tick.h"
#include "sim/world.h"

namespace {

// Just past the first explosions, as in the Windows frame benchmark.
constexpr int WarmUpTicks = 255;

struct LoadedSheets {
    DecodedImage player, bomb, wall, flame;
    SpriteSheetPixels grids{};
};

bool LoadSheet(const std::string& path, DecodedImage& image, PixelGrid& grid) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    uint8_t chunk[65536];
    size_t read;
    while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + read);
    std::fclose(file);
    if (!DecodeBmp(bytes.data(), bytes.size(), image)) return false;
    grid = PixelGrid{image.pixels.data(), image.width, image.height};
    EncodeKeyRuns(grid);
    return true;
}

LoadedSheets* Sheets() {
    static LoadedSheets sheets;
    static bool loaded = false;
    if (!loaded) {
        const std::string art = ZORBEK_ART_DIR;
        loaded = LoadSheet(art + "/player_sheet.bmp", sheets.player, sheets.grids.player) &&
                 LoadSheet(art + "/bomb_sheet.bmp", sheets.bomb, sheets.grids.bomb) &&
                 LoadSheet(art + "/wall_sheet.bmp", sheets.wall, sheets.grids.wall) &&
                 LoadSheet(art + "/flame_sheet.bmp", sheets.flame, sheets.grids.flame);
    }
    return loaded ? &sheets : nullptr;
}

// Every skin enabled and a low bomb rate, room for `figures` figures.
int32_t ReadBenchSetting(const char* key, int32_t fallback, void* context) {
    const int32_t figures = *static_cast<int32_t*>(context);
    if (!std::strcmp(key, "StartPlayers") || !std::strcmp(key, "SkinPlayers") ||
        !std::strcmp(key, "MaxPlayers"))
        return figures;
    if (!std::strcmp(key, "SkinSelect")) return 511;
    if (!std::strcmp(key, "BombSpawn")) return 1;
    return fallback;
}

// Frames of one World with the panel moving, arguments width, height, figures.
void ComposeBusyArena(benchmark::State& state) {
    const int32_t width = static_cast<int32_t>(state.range(0));
    const int32_t height = static_cast<int32_t>(state.range(1));
    int32_t figures = static_cast<int32_t>(state.range(2));
    const LoadedSheets* sheets = Sheets();
    if (!sheets) {
        state.SkipWithError("no sheets in " ZORBEK_ART_DIR);
        return;
    }
    FillSettings(width, height, ReadBenchSetting, &figures);
    MeasureArena(0, 0, width, height);
    GameRandom.Seed(20261218);
    ResetWorld();
    for (int i = 0; i < WarmUpTicks; ++i) SimulateTick();
    InitInfoPanel();
    std::vector<uint32_t> back(static_cast<size_t>(width) * height);
    std::vector<uint32_t> panel(static_cast<size_t>(InfoPanel.width) * InfoPanel.height, 0x404040);
    const PixelGrid panelPicture{panel.data(), InfoPanel.width, InfoPanel.height};
    if (!BeginComposing(PixelGrid{back.data(), width, height})) {
        state.SkipWithError("no composer tables");
        return;
    }
    for (auto _ : state) {
        MoveInfoPanel();
        ComposeFrame(sheets->grids, panelPicture, InfoPanel.x, InfoPanel.y);
        benchmark::DoNotOptimize(back.data());
    }
    EndComposing();
}
BENCHMARK(ComposeBusyArena)
    ->ArgNames({"width", "height", "figures"})
    ->Args({1920, 1080, 3000})
    ->Args({1920, 1080, 10000})
    ->Args({3840, 2160, 3000})
    ->Args({3840, 2160, 10000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
