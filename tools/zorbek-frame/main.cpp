// zorbek-frame: the frame the saver composes after a run that repeats, with
// the panel's text left out, and where that text goes.
//
//   zorbek-frame ART_DIR WIDTHxHEIGHT FRAME.ppm TEXT.txt [zorbek options]
//
// The run is the Linux executable's own for a window of that size and the
// same options (-seed, the settings, -test-ticks for the number of ticks), on
// a fixed wall clock; with -scale N on the window's size over N, the frame
// composed there and each of its pixels made a square of N x N, and the
// panel's place and texts those of its picture at that scale. FRAME.ppm gets
// the composed frame (binary PPM); the
// panel's text, drawn by each platform's fonts, is not in it. TEXT.txt gets
// the panel's place and every text the panel asked for, one a line:
//   panel X Y WIDTH HEIGHT
//   text X Y top-left|bottom-right large-bold|small|small-bold RRGGBB TEXT
// with the points in the panel and every text measured as 0 pixels wide, so
// that a status line's parts all end at the line's right end.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render/portable/bmp_sheet.h"
#include "render/portable/frame_composer.h"
#include "render/portable/info_panel.h"
#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_layout.h"
#include "shell/portable/program_options.h"
#include "sim/clock.h"
#include "sim/tick.h"

namespace {

constexpr int ExitUsage = 2;
constexpr int ExitFailure = 1;
constexpr int32_t FixedWallClock = 1800000000;  // a moment in 2027
constexpr int ToolArguments = 5;                // the program and its four own arguments
constexpr unsigned ChannelMaximum = 255;

const char Usage[] =
    "usage: zorbek-frame ART_DIR WIDTHxHEIGHT FRAME.ppm TEXT.txt [zorbek options]\n";

int32_t FixedClock() { return FixedWallClock; }

const char* FontName(PanelFont font) {
    switch (font) {
        case PanelFont::LargeBold:
            return "large-bold";
        case PanelFont::Small:
            return "small";
        case PanelFont::SmallBold:
            return "small-bold";
    }
    return "?";
}

int32_t MeasureNothing(void*, const char*, PanelFont) { return 0; }
void DrawNothing(void*, const char*, int32_t, int32_t, TextAnchor, PanelFont, uint32_t) {}

void ListText(void* context, const char* text, int32_t x, int32_t y, TextAnchor anchor,
              PanelFont font, uint32_t colour) {
    std::fprintf(static_cast<FILE*>(context), "text %d %d %s %s %06X %s\n", x, y,
                 anchor == TextAnchor::TopLeft ? "top-left" : "bottom-right", FontName(font),
                 colour & ColourBits, text);
}

bool WriteFrame(const char* path, const PixelGrid& frame) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n%u\n", frame.width, frame.height, ChannelMaximum);
    std::vector<uint8_t> row(static_cast<size_t>(frame.width) * 3);
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint32_t* pixel = frame.pixels + static_cast<size_t>(y) * frame.width;
        for (int32_t x = 0; x < frame.width; ++x) {
            row[x * 3] = static_cast<uint8_t>(pixel[x] >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(pixel[x] >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(pixel[x]);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int32_t width = 0, height = 0;
    char rest = 0;
    if (argc < ToolArguments || std::sscanf(argv[2], "%dx%d%c", &width, &height, &rest) != 2 ||
        width <= 0 || height <= 0) {
        std::fputs(Usage, stderr);
        return ExitUsage;
    }
    // The zorbek options after the tool's own, parsed as zorbek parses its line.
    std::vector<const char*> zorbekLine{"zorbek"};
    for (int i = ToolArguments; i < argc; ++i) zorbekLine.push_back(argv[i]);
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(static_cast<int>(zorbekLine.size()), zorbekLine.data(), options,
                             error)) {
        std::fprintf(stderr, "zorbek-frame: %s\n%s", error.c_str(), Usage);
        return ExitUsage;
    }

    const std::string art = argv[1];
    DecodedSheets decoded;
    SpriteSheetPixels sheets{};
    if (!LoadSheetFiles(art, decoded, sheets)) {
        std::fprintf(stderr, "zorbek-frame: no sheets in %s\n", art.c_str());
        return ExitFailure;
    }

    // No desktop names a DPI here: -scale alone.
    const int32_t scale = ProgramDisplayScale(options, 0);
    const int32_t logicalWidth = width / scale, logicalHeight = height / scale;
    WallClockSource = FixedClock;
    SeedProgramRandom(options);
    StartProgramArena(options, logicalWidth, logicalHeight);
    for (uint32_t tick = 0; tick < options.testTicks; ++tick) {
        SimulateTick();
        MoveInfoPanel();
    }

    FILE* textList = std::fopen(argv[4], "wb");
    if (!textList) {
        std::fprintf(stderr, "zorbek-frame: cannot write %s\n", argv[4]);
        return ExitFailure;
    }
    std::fprintf(textList, "panel %d %d %d %d\n", InfoPanel.x * scale, InfoPanel.y * scale,
                 InfoPanel.width * scale, InfoPanel.height * scale);
    // The texts where the panel's picture at the scale puts them; the picture
    // composed is the one at scale 1, without text.
    std::vector<uint32_t> scaledPanelPixels(static_cast<size_t>(InfoPanel.width) * scale *
                                            InfoPanel.height * scale);
    const PixelGrid scaledPanel{scaledPanelPixels.data(), InfoPanel.width * scale,
                                InfoPanel.height * scale};
    ShownPanel shown{};
    DrawPanelPicture(scaledPanel, PixelGrid{nullptr, 0, 0},
                     PanelTextOutput{MeasureNothing, ListText, textList}, WallClockSeconds(),
                     KeyHintsShown, PixelRect{0, 0, scaledPanel.width, scaledPanel.height}, shown);
    const bool listed = std::fclose(textList) == 0;
    std::vector<uint32_t> panelPixels(static_cast<size_t>(InfoPanel.width) * InfoPanel.height);
    const PixelGrid panel{panelPixels.data(), InfoPanel.width, InfoPanel.height};
    DrawPanelPicture(panel, sheets.player, PanelTextOutput{MeasureNothing, DrawNothing, nullptr},
                     WallClockSeconds(), KeyHintsShown, PixelRect{0, 0, panel.width, panel.height},
                     shown);

    std::vector<uint32_t> backPixels(static_cast<size_t>(logicalWidth) * logicalHeight, 0);
    PixelGrid back{backPixels.data(), logicalWidth, logicalHeight};
    FrameComposer composer;
    if (!BeginComposing(composer, logicalWidth, logicalHeight, 1)) {  // one frame: always whole
        std::fputs("zorbek-frame: out of memory\n", stderr);
        return ExitFailure;
    }
    FrameDamage damage;
    ComposeFrame(composer, sheets, panel, InfoPanel.x, InfoPanel.y,
                 WholePanelRedraw(panel.width, panel.height), PieceShower{StorePiece, &back},
                 damage);
    EndComposing(composer);
    std::vector<uint32_t> shownPixels(static_cast<size_t>(width) * height, 0);
    for (int32_t y = 0; y < logicalHeight * scale; ++y)
        for (int32_t x = 0; x < logicalWidth * scale; ++x)
            shownPixels[static_cast<size_t>(y) * width + x] =
                backPixels[static_cast<size_t>(y / scale) * logicalWidth + x / scale];
    if (!listed || !WriteFrame(argv[3], PixelGrid{shownPixels.data(), width, height})) {
        std::fprintf(stderr, "zorbek-frame: cannot write %s or %s\n", argv[3], argv[4]);
        return ExitFailure;
    }
    return 0;
}
