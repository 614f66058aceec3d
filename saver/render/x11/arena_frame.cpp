#include "render/x11/arena_frame.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "render/portable/bmp_sheet.h"
#include "render/portable/info_panel.h"
#include "render/x11/panel_fonts.h"
#include "resources/x11/embedded_art.h"
#include "shell/portable/addresses.h"
#include "shell/portable/settings.h"
#include "sim/clock.h"
#include "sim/world.h"

namespace {

constexpr uint32_t KeyColour = 0xFF00FF;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Green = 0x00FF00;
constexpr uint32_t Yellow = 0xFFFF00;
constexpr uint32_t Orange = 0xFF8000;
constexpr uint32_t PanelFill = 0x404040;
constexpr uint32_t PanelAlpha = 160;
constexpr int32_t IconSize = 23;
constexpr int32_t IconPitch = 24;
constexpr int32_t CornerWidth = 120;
constexpr int32_t CornerHeight = 20;

struct ArenaAssets {
    DecodedImage player, bomb, wall, flame;
    DecodedImage panel;  // the panel's picture, remade when its size changes
};

ArenaAssets Assets;

bool Decode(const EmbeddedFile& file, DecodedImage& image) {
    return DecodeBmp(file.bytes, file.size, image);
}

// The size x size square of `sheet` at (sourceX, sourceY) drawn with its
// top-left pixel at (left, top), key pixels left out, clipped to the target.
void CopyKeyed(const DecodedImage& sheet, int32_t sourceX, int32_t sourceY, int32_t size,
               int32_t left, int32_t top, uint32_t* target, int32_t width, int32_t height) {
    if (sourceX < 0 || sourceY < 0 || sourceX + size > sheet.width || sourceY + size > sheet.height)
        return;
    for (int32_t row = 0; row < size; ++row) {
        const int32_t y = top + row;
        if (y < 0 || y >= height) continue;
        const uint32_t* from = sheet.pixels.data() + (sourceY + row) * sheet.width + sourceX;
        uint32_t* to = target + static_cast<size_t>(y) * width;
        for (int32_t column = 0; column < size; ++column) {
            const int32_t x = left + column;
            if (x >= 0 && x < width && from[column] != KeyColour) to[x] = from[column];
        }
    }
}

void DrawRecord(const DecodedImage& sheet, int32_t sourceX, int32_t sourceY, int32_t size,
                int32_t x, int32_t y, FrameImage& frame) {
    CopyKeyed(sheet, sourceX, sourceY, size, x - size / 2, y - size / 2, frame.pixels, frame.width,
              frame.height);
}

void WriteNumber(const TextTarget& panel, int32_t x, int32_t y, PanelFont font, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    DrawPanelText(panel, x, y, TextAnchor::TopLeft, font, White, text);
}

void DrawStatusLine(const TextTarget& panel, int32_t bottom, const char* label,
                    const char* highlight, const char* rest, uint32_t textColour,
                    uint32_t highlightColour) {
    int32_t used = 4;
    if (rest) {
        DrawPanelText(panel, panel.width - 4, bottom, TextAnchor::BottomRight, PanelFont::Small,
                      textColour, rest);
        used += MeasurePanelText(PanelFont::Small, rest);
    }
    if (highlight) {
        DrawPanelText(panel, panel.width - used, bottom, TextAnchor::BottomRight,
                      PanelFont::SmallBold, highlightColour, highlight);
        used += MeasurePanelText(PanelFont::SmallBold, highlight);
    }
    DrawPanelText(panel, panel.width - used, bottom, TextAnchor::BottomRight, PanelFont::Small,
                  textColour, label);
}

void DrawPanel(DecodedImage& panel) {
    const int32_t width = panel.width;
    const int32_t height = panel.height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            panel.pixels[y * width + x] =
                x == 0 || y == 0 || x == width - 1 || y == height - 1 ? White : PanelFill;
    const TextTarget text{panel.pixels.data(), width, height};
    int32_t k = 0;
    int32_t blockX = 32;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if (!(Settings.SkinSelect & (1u << skin))) continue;
        CopyKeyed(Assets.player, 0, skin * IconPitch, IconSize, blockX - 26, 8, text.pixels, width,
                  height);
        WriteNumber(text, blockX, 6, PanelFont::LargeBold, World.AliveBySkin[skin]);
        WriteNumber(text, blockX, 20, PanelFont::Small, World.DeathsBySkin[skin]);
        CopyKeyed(Assets.player, 0, skin * IconPitch, IconSize, Settings.SkinCount * 64 + 6 + 4 * k,
                  8, text.pixels, width, height);
        ++k;
        blockX += 64;
    }
    WriteNumber(text, Settings.SkinCount * 68 + 32, 6, PanelFont::LargeBold, World.TotalAlive);
    WriteNumber(text, Settings.SkinCount * 68 + 32, 20, PanelFont::Small, World.TotalDeaths);

    const int32_t now = WallClockSeconds();
    const int32_t elapsed = now - World.StartTime;
    char timer[32];
    std::snprintf(timer, sizeof timer, "%d:%02d", elapsed / 60, elapsed % 60);
    char clockText[32] = "";
    std::time_t clock = static_cast<std::time_t>(static_cast<uint32_t>(now));
    if (const std::tm* local = std::localtime(&clock))
        std::snprintf(clockText, sizeof clockText, "%d:%02d:%02d", local->tm_hour, local->tm_min,
                      local->tm_sec);
    DrawStatusLine(text, height - 50, "Press", " SPACE ", "to play zorbek online!", Green, Yellow);
    DrawStatusLine(text, height - 38, "Press", " D ", "to donate this project!", Green, Yellow);
    DrawStatusLine(text, height - 26, "Timer ", timer, nullptr, White, White);
    DrawStatusLine(text, height - 14, "Zorbek online ", GameSiteAddress, nullptr, Orange, White);
    DrawStatusLine(text, height - 2, "Now ", clockText, nullptr, White, White);
}

uint32_t Blend(uint32_t over, uint32_t under) {
    uint32_t mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t o = over >> shift & 0xFF;
        const uint32_t u = under >> shift & 0xFF;
        mixed |= (PanelAlpha * o + (255 - PanelAlpha) * u) / 255 << shift;
    }
    return mixed;
}

}  // namespace

bool LoadArenaAssets() {
    return Decode(PlayerSheetFile, Assets.player) && Decode(BombSheetFile, Assets.bomb) &&
           Decode(WallSheetFile, Assets.wall) && Decode(FlameSheetFile, Assets.flame) &&
           LoadPanelFonts();
}

void FreeArenaAssets() {
    Assets = ArenaAssets{};
    FreePanelFonts();
}

void ComposeArenaFrame(FrameImage& frame) {
    if (!frame.pixels) return;
    std::fill(frame.pixels, frame.pixels + static_cast<size_t>(frame.width) * frame.height, 0u);
    for (const Wall* wall = World.walls; wall; wall = wall->next)
        DrawRecord(Assets.wall, wall->frame * wall->size, 0, wall->size, wall->x, wall->y, frame);
    for (const Bomb* bomb = World.bombs; bomb; bomb = bomb->next)
        DrawRecord(Assets.bomb, bomb->frame * bomb->size, 0, bomb->size, bomb->x, bomb->y, frame);
    for (const Flame* flame = World.flames; flame; flame = flame->next)
        DrawRecord(Assets.flame, (flame->shapeBase + flame->step) * flame->size, 0, flame->size,
                   flame->x, flame->y, frame);
    for (const Player* player = World.players; player; player = player->next) {
        const int32_t pitch = player->size + 1;
        DrawRecord(Assets.player, (player->frameBase + player->walkPhase) * pitch,
                   player->skin * pitch, player->size, player->x, player->y, frame);
    }

    DecodedImage& panel = Assets.panel;
    if (InfoPanel.width <= 0 || InfoPanel.height <= 0) return;
    if (panel.width != InfoPanel.width || panel.height != InfoPanel.height) {
        panel.width = InfoPanel.width;
        panel.height = InfoPanel.height;
        panel.pixels.assign(static_cast<size_t>(panel.width) * panel.height, 0);
    }
    DrawPanel(panel);
    for (int32_t row = 0; row < panel.height; ++row) {
        const int32_t y = InfoPanel.y + row;
        if (y < 0 || y >= frame.height) continue;
        for (int32_t column = 0; column < panel.width; ++column) {
            const int32_t x = InfoPanel.x + column;
            if (x < 0 || x >= frame.width) continue;
            uint32_t& under = frame.pixels[static_cast<size_t>(y) * frame.width + x];
            under = Blend(panel.pixels[row * panel.width + column], under);
        }
    }
}

bool DrawFramesPerSecond(Display* display, Visual* visual, int depth, const FrameImage& frame,
                         double framesPerSecond, FrameImage& corner) {
    if (!frame.pixels || frame.width < CornerWidth || frame.height < CornerHeight) return false;
    if (!corner.image &&
        !CreateFrameImage(display, visual, depth, CornerWidth, CornerHeight, corner))
        return false;
    const int32_t top = frame.height - CornerHeight;
    for (int32_t row = 0; row < CornerHeight; ++row)
        std::copy(frame.pixels + static_cast<size_t>(top + row) * frame.width,
                  frame.pixels + static_cast<size_t>(top + row) * frame.width + CornerWidth,
                  corner.pixels + row * CornerWidth);
    char text[32];
    std::snprintf(text, sizeof text, "FPS: %.1f", framesPerSecond);
    DrawPanelText(TextTarget{corner.pixels, CornerWidth, CornerHeight}, 4, 3, TextAnchor::TopLeft,
                  PanelFont::SmallBold, White, text);
    return true;
}
