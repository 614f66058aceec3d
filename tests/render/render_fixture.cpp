/*
 * Builds repeatable sprite sheets of noise and worlds laid out by hand, and paints them pixel by
 * pixel in the plainest way, as the picture a rendered frame is compared with. Each sheet has two
 * copies: the model painter reads the plain one, and the marked one has its key runs encoded. A
 * world's records are added first and then linked into the global World by Install, whose lists
 * ModelFrame walks. For the panel, text is painted as boxes that reach past their measured size,
 * and a whole drawing made with them is the reference for partial ones.
 */
#include "render_fixture.h"

#include <cstring>

#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_layout.h"

TestSheet MakeTestSheet(int32_t width, int32_t height, uint32_t seed) {
    TestSheet sheet{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height), {}};
    uint32_t state = seed;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps, so a seed gives the same sheet everywhere. The low bits
            // of such a generator repeat quickly, hence the shift below.
            state = state * 1103515245u + 12345u;
            const uint32_t noise = state >> 8;
            // Mixes short runs, whole key rows and rows without any key. Row 0 has x 0 to 5 keyed
            // and 6 to 14 opaque, row 5 is all key, and row 38 stays opaque since 38 % 7 is 3,
            // although 38 % 11 is 5.
            const bool key = y % 7 != 3 && ((x / 3 + y) % 5 < 2 || y % 11 == 5);
            uint32_t colour = noise & ColourBits;
            // Noise that happens to equal the key would turn an opaque pixel transparent.
            if (colour == KeyColourPixel) colour ^= 1;
            sheet.plain[static_cast<size_t>(y) * width + x] =
                (key ? KeyColourPixel : colour) | (noise & 0xFF) << 24;
        }
    // Copied before encoding, so that plain keeps the raw pixels PaintKeyed reads.
    sheet.marked = sheet.plain;
    EncodeKeyRuns(sheet.Marked());
    return sheet;
}

SpriteSheetPixels TestSheets::Marked() {
    return SpriteSheetPixels{player.Marked(), bomb.Marked(), wall.Marked(), flame.Marked()};
}

// The sizes fit the frames ModelFrame reads: 20 by 9 player cells of 24 pixels, then 3 bombs, 9
// walls and 28 flames of 16.
TestSheets MakeTestSheets() {
    return TestSheets{MakeTestSheet(480, 216, 1), MakeTestSheet(48, 16, 2),
                      MakeTestSheet(144, 16, 3), MakeTestSheet(448, 16, 4)};
}

namespace {

// The links point into the vector itself, so a later push_back may leave them dangling; link only
// once all records are in.
template <typename Record>
Record* Link(std::vector<Record>& records) {
    for (size_t i = 0; i + 1 < records.size(); ++i) records[i].next = &records[i + 1];
    if (!records.empty()) records.back().next = nullptr;
    return records.empty() ? nullptr : &records[0];
}

// The position is the sprite's centre, halved downwards: at x 100, size 16 covers 92 to 107 and
// size 23 covers 89 to 111. Only the frame is clipped; the source square must lie within the
// sheet.
void PaintKeyed(TestFrame& frame, const TestSheet& sheet, int32_t sourceX, int32_t sourceY,
                int32_t size, int32_t x, int32_t y) {
    const int32_t left = x - size / 2;
    const int32_t top = y - size / 2;
    for (int32_t row = 0; row < size; ++row)
        for (int32_t column = 0; column < size; ++column) {
            const int32_t fx = left + column;
            const int32_t fy = top + row;
            if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) continue;
            const uint32_t colour =
                sheet.plain[static_cast<size_t>(sourceY + row) * sheet.width + sourceX + column] &
                ColourBits;
            if (colour != KeyColourPixel)
                frame.pixels[static_cast<size_t>(fy) * frame.width + fx] = colour;
        }
}

uint32_t Mix(uint32_t panel, uint32_t arena) {
    uint32_t mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t s = panel >> shift & 0xFF;
        const uint32_t d = arena >> shift & 0xFF;
        // Adding 127 rounds to the nearest value, so equal channels stay as they are: 200 over 200
        // gives 51127 / 255 = 200.
        mixed |= (PanelAlpha * s + (255 - PanelAlpha) * d + 127) / 255 << shift;
    }
    return mixed;
}

}  // namespace

// Call again after adding records. World only borrows them, so this object must outlive their use.
void HandBuiltWorld::Install() {
    World.players = Link(players);
    World.bombs = Link(bombs);
    World.flames = Link(flames);
    World.walls = Link(walls);
}

HandBuiltWorld::~HandBuiltWorld() {
    // Clears only a list that still starts at this object's records, leaving one installed since
    // by another world alone.
    if (World.players == (players.empty() ? nullptr : &players[0])) World.players = nullptr;
    if (World.bombs == (bombs.empty() ? nullptr : &bombs[0])) World.bombs = nullptr;
    if (World.flames == (flames.empty() ? nullptr : &flames[0])) World.flames = nullptr;
    if (World.walls == (walls.empty() ? nullptr : &walls[0])) World.walls = nullptr;
}

// The drift counts on through all kinds: with x 100 and driftX 10, the first bomb, after nine
// walls, stands at 190.
void HandBuiltWorld::AddEveryFrame(int32_t x, int32_t y, int32_t driftX, int32_t driftY) {
    int32_t n = 0;
    auto place = [&](auto& record, int32_t size) {
        record.x = x + driftX * n;
        record.y = y + driftY * n;
        record.size = size;
        ++n;
    };
    for (int32_t frame = 0; frame <= 8; ++frame) {
        Wall wall{};
        place(wall, 16);
        wall.frame = frame;
        walls.push_back(wall);
    }
    for (int32_t frame = 0; frame <= 2; ++frame) {
        Bomb bomb{};
        place(bomb, 16);
        bomb.frame = frame;
        bombs.push_back(bomb);
    }
    for (int32_t shape = EndUp; shape <= Centre; ++shape)
        for (int32_t step = 0; step <= 3; ++step) {
            Flame flame{};
            place(flame, 16);
            flame.shapeBase = shape * 4;
            flame.step = step;
            flames.push_back(flame);
        }
    for (int32_t skin = 0; skin < 9; ++skin)
        for (int32_t column = 0; column < 20; ++column) {
            Player player{};
            place(player, 23);
            player.skin = skin;
            // The first 12 columns are walks of three phases: column 7 becomes base 6 and phase 1,
            // while column 14 is base 14 and phase 0.
            player.frameBase = column < 12 ? column / 3 * 3 : column;
            player.walkPhase = column < 12 ? column % 3 : 0;
            players.push_back(player);
        }
}

// Later kinds cover earlier ones, and the panel is blended last over the finished arena.
TestFrame ModelFrame(int32_t width, int32_t height, const TestSheets& sheets,
                     const TestFrame& panel, int32_t panelX, int32_t panelY) {
    TestFrame frame(width, height);
    for (const Wall* wall = World.walls; wall; wall = wall->next)
        PaintKeyed(frame, sheets.wall, wall->frame * 16, 0, 16, wall->x, wall->y);
    for (const Bomb* bomb = World.bombs; bomb; bomb = bomb->next)
        PaintKeyed(frame, sheets.bomb, bomb->frame * 16, 0, 16, bomb->x, bomb->y);
    for (const Flame* flame = World.flames; flame; flame = flame->next)
        PaintKeyed(frame, sheets.flame, (flame->shapeBase + flame->step) * 16, 0, 16, flame->x,
                   flame->y);
    for (const Player* player = World.players; player; player = player->next)
        PaintKeyed(frame, sheets.player, (player->frameBase + player->walkPhase) * 24,
                   player->skin * 24, 23, player->x, player->y);
    for (int32_t y = 0; y < panel.height; ++y)
        for (int32_t x = 0; x < panel.width; ++x) {
            const int32_t fx = panelX + x;
            const int32_t fy = panelY + y;
            if (fx < 0 || fy < 0 || fx >= width || fy >= height) continue;
            uint32_t& arena = frame.pixels[static_cast<size_t>(fy) * width + fx];
            arena = Mix(panel.pixels[static_cast<size_t>(y) * panel.width + x], arena);
        }
    return frame;
}

// Both frames must have the same size. Only the seen pixel is masked, so the wanted one must have
// a clear top byte. The first place is left untouched when nothing differs.
int32_t CountDifferences(const TestFrame& seen, const TestFrame& wanted, int32_t* firstX,
                         int32_t* firstY) {
    int32_t count = 0;
    for (int32_t y = 0; y < wanted.height; ++y)
        for (int32_t x = 0; x < wanted.width; ++x) {
            const size_t at = static_cast<size_t>(y) * wanted.width + x;
            if ((seen.pixels[at] & ColourBits) == wanted.pixels[at]) continue;
            if (count++ == 0) {
                *firstX = x;
                *firstY = y;
            }
        }
    return count;
}

int32_t MeasureWideBox(void*, const char* text, PanelFont font) {
    return static_cast<int32_t>(std::strlen(text)) * PanelFontCellHeight(font);
}

// Paints 2 pixels beyond the measured box on every side, within the area and the target: 32 wide
// from x 10 covers 8 to 43.
void DrawReachingBox(void* context, const char* text, int32_t x, int32_t y, TextAnchor anchor,
                     PanelFont font, uint32_t colour) {
    const ReachingText& box = *static_cast<const ReachingText*>(context);
    const int32_t width = MeasureWideBox(nullptr, text, font);
    const int32_t cell = PanelFontCellHeight(font);
    const int32_t left = (anchor == TextAnchor::TopLeft ? x : x - width) - 2;
    const int32_t top = (anchor == TextAnchor::TopLeft ? y : y - cell) - 2;
    const PixelRect& area = box.area;
    for (int32_t row = top; row < top + cell + 4; ++row)
        for (int32_t column = left; column < left + width + 4; ++column)
            if (column >= area.left && row >= area.top && column < area.right &&
                row < area.bottom && column >= 0 && row >= 0 && column < box.target.width &&
                row < box.target.height) {
                uint32_t& pixel =
                    box.target.pixels[static_cast<size_t>(row) * box.target.width + column];
                // The result depends on what lies beneath, so text painted twice, or over a
                // background not cleared first, shows as a difference.
                pixel = (pixel * 3 + colour + static_cast<uint32_t>(row + column)) & ColourBits;
            }
}

// Counts are not passed in, so call it while World still holds the reading to compare.
TestFrame PanelDrawnWhole(int32_t width, const PixelGrid& playerSheet, int32_t now) {
    TestFrame whole(width, PanelHeight);
    const PixelRect all{0, 0, width, PanelHeight};
    ReachingText text{whole.Grid(), all};
    ShownPanel fresh{};
    DrawPanelPicture(whole.Grid(), playerSheet,
                     PanelTextOutput{MeasureWideBox, DrawReachingBox, &text}, now, KeyHintsShown,
                     all, fresh);
    return whole;
}
