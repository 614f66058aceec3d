// Checks a screenshot of a front end (the Linux program's window, the web
// page's canvas) against the frame zorbek-frame composed for the same run:
// identical outside the panel's text; each text of the panel inside its
// line's box, in its colours, its parts in their order.
//
//   zorbek-frame-check SHOT.ppm FRAME.ppm TEXT.txt
//
// A text pixel is told by its colour: the panel's grey mixed with the colour
// by the glyph's coverage, blended at the panel's alpha over whatever arena
// lies under it, differs from the grey blended over the same arena by the
// coverage's share of (colour - grey) * alpha, every channel alike. Pixels
// covered at least half are counted.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/portable/panel_layout.h"

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int MinimumTextPixels = 4;     // pixels of each colour of a text
constexpr int32_t ChannelTolerance = 3;  // rounding of the two mixes and the blend
constexpr int32_t LeastCoveragePercent = 50;
constexpr int32_t GlyphOverhang = 2;  // ink past the ends of the advances
constexpr int ReportedPixels = 5;
// A box as wide as this many hundredths of the cell height a character: wider
// than any character of the panel's sans-serif faces.
constexpr int32_t CharacterWidthPercent = 80;
constexpr int32_t PercentDivisor = 100;

struct Image {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

bool ReadPpm(const char* path, Image& image) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    unsigned maximum = 0;
    const bool header =
        std::fscanf(file, "P6 %d %d %u", &image.width, &image.height, &maximum) == 3 &&
        maximum == 255 && std::fgetc(file) != EOF && image.width > 0 && image.height > 0;
    std::vector<uint8_t> bytes(header ? static_cast<size_t>(image.width) * image.height * 3 : 0);
    const bool read = header && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!read) return false;
    image.pixels.resize(bytes.size() / 3);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = PixelColour(bytes[i * 3], bytes[i * 3 + 1], bytes[i * 3 + 2]);
    return true;
}

uint32_t OverBlack(uint32_t colour) {
    uint32_t blended = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        blended |= ((colour >> shift & 0xFF) * PanelAlpha + 127) / 255 << shift;
    return blended;
}

const uint32_t TextColours[] = {PanelWhite, StatusGreen, StatusYellow, StatusOrange};
constexpr int NoColour = -1;

int32_t Channel(uint32_t pixel, int shift) { return static_cast<int32_t>(pixel >> shift & 0xFF); }

// The text colour whose mix with the grey turns `frame`'s pixel into
// `shot`'s, covered at least half; NoColour when none.
int TextColourOf(uint32_t shot, uint32_t frame) {
    const uint32_t grey = OverBlack(PanelFill);
    for (int c = 0; c < static_cast<int>(sizeof TextColours / sizeof *TextColours); ++c) {
        const uint32_t full = OverBlack(TextColours[c]);
        // The coverage read off the channel that changes most with it.
        int shift = 0;
        for (int s = 8; s <= 16; s += 8)
            if (std::abs(Channel(full, s) - Channel(grey, s)) >
                std::abs(Channel(full, shift) - Channel(grey, shift)))
                shift = s;
        const int32_t span = Channel(full, shift) - Channel(grey, shift);
        const int32_t percent = (Channel(shot, shift) - Channel(frame, shift)) * 100 / span;
        if (percent < LeastCoveragePercent || percent > 100 + ChannelTolerance) continue;
        bool onTheMix = true;
        for (int s = 0; s <= 16; s += 8) {
            const int32_t change = (Channel(full, s) - Channel(grey, s)) * percent / 100;
            onTheMix = onTheMix &&
                       std::abs(Channel(shot, s) - Channel(frame, s) - change) <= ChannelTolerance;
        }
        if (onTheMix) return c;
    }
    return NoColour;
}

// A run of text calls at one point: a count, or a status line's parts from
// the right, each measured as 0 wide by the tool.
struct TextGroup {
    std::string line;                  // as listed, for the messages
    int32_t left, top, right, bottom;  // the box on the frame
    std::vector<uint32_t> colours;     // the parts' colours in the calls' order, repeats dropped
    bool fromRight;
    int32_t overhang;  // GlyphOverhang at the panel's scale
};

int32_t CellHeight(const std::string& font) { return font == "large-bold" ? 16 : 14; }

bool ReadGroups(const char* path, std::vector<TextGroup>& groups) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    int32_t panelX = 0, panelY = 0, panelWidth = 0, panelHeight = 0;
    if (std::fscanf(file, "panel %d %d %d %d\n", &panelX, &panelY, &panelWidth, &panelHeight) !=
        4) {
        std::fclose(file);
        return false;
    }
    char line[256];
    int32_t lastX = -1, lastY = -1;
    size_t characters = 0;
    while (std::fgets(line, sizeof line, file)) {
        int32_t x, y, used = 0;
        char anchor[16], font[16];
        unsigned colour;
        if (std::sscanf(line, "text %d %d %15s %15s %x%n", &x, &y, anchor, font, &colour, &used) !=
            5)
            continue;
        std::string text = line + used + 1;  // after the one space
        if (!text.empty() && text.back() == '\n') text.pop_back();
        // A panel drawn at a display scale has cells that many times as high.
        const int32_t scale = PanelScaleOf(panelHeight);
        const int32_t cell = CellHeight(font) * scale;
        const bool fromRight = std::strcmp(anchor, "bottom-right") == 0;
        const bool samePoint =
            fromRight && !groups.empty() && groups.back().fromRight && x == lastX && y == lastY;
        if (!samePoint) {
            groups.push_back(TextGroup{"",
                                       panelX + x,
                                       panelY + (fromRight ? y - cell : y),
                                       panelX + x,
                                       panelY + (fromRight ? y : y + cell),
                                       {},
                                       fromRight,
                                       GlyphOverhang * scale});
            characters = 0;
        }
        TextGroup& group = groups.back();
        group.line = (fromRight ? text + group.line : group.line + text);
        if (group.colours.empty() || group.colours.back() != colour)
            group.colours.push_back(colour);
        characters += text.size();
        const int32_t width =
            static_cast<int32_t>(characters) * cell * CharacterWidthPercent / PercentDivisor;
        if (fromRight)
            group.left = group.right - width;
        else
            group.right = group.left + width;
        lastX = x;
        lastY = y;
    }
    std::fclose(file);
    return true;
}

bool Inside(const TextGroup& group, int32_t x, int32_t y) {
    return x >= group.left - group.overhang && x < group.right + group.overhang && y >= group.top &&
           y < group.bottom;
}

}  // namespace

int main(int argc, char** argv) {
    Image shot, frame;
    std::vector<TextGroup> groups;
    if (argc != 4 || !ReadPpm(argv[1], shot) || !ReadPpm(argv[2], frame) ||
        !ReadGroups(argv[3], groups)) {
        std::fputs("usage: zorbek-frame-check SHOT.ppm FRAME.ppm TEXT.txt\n", stderr);
        return ExitUsage;
    }
    if (shot.width != frame.width || shot.height != frame.height) {
        std::printf("FAIL: the screen is %dx%d, the frame %dx%d\n", shot.width, shot.height,
                    frame.width, frame.height);
        return ExitFailed;
    }
    int failures = 0;
    long outside = 0;
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x) {
            const size_t at = static_cast<size_t>(y) * frame.width + x;
            if (shot.pixels[at] == frame.pixels[at]) continue;
            bool inText = false;
            for (const TextGroup& group : groups) inText = inText || Inside(group, x, y);
            if (inText) continue;
            if (outside++ < ReportedPixels)
                std::printf("FAIL: (%d, %d) is %06X on the screen, %06X in the frame\n", x, y,
                            shot.pixels[at], frame.pixels[at]);
        }
    if (outside) {
        std::printf("FAIL: %ld pixels differ outside the panel's text\n", outside);
        ++failures;
    }

    // Where cells of two texts overlap, a pixel may belong to either: left out.
    auto inOtherText = [&groups](const TextGroup& group, int32_t x, int32_t y) {
        for (const TextGroup& other : groups)
            if (&other != &group && Inside(other, x, y)) return true;
        return false;
    };
    for (const TextGroup& group : groups) {
        // The colours met column by column from the side the calls start at.
        std::vector<uint32_t> seen;
        std::vector<int> counts(sizeof TextColours / sizeof *TextColours, 0);
        const int32_t width = group.right - group.left;
        for (int32_t step = 0; step < width; ++step) {
            const int32_t x = group.fromRight ? group.right - 1 - step : group.left + step;
            if (x < 0 || x >= frame.width) continue;
            for (int32_t y = group.top; y < group.bottom; ++y) {
                const size_t at = static_cast<size_t>(y) * frame.width + x;
                if (y < 0 || y >= frame.height || inOtherText(group, x, y)) continue;
                const int c = TextColourOf(shot.pixels[at], frame.pixels[at]);
                if (c == NoColour) continue;
                ++counts[c];
                if (seen.empty() || seen.back() != TextColours[c]) seen.push_back(TextColours[c]);
            }
        }
        bool enough = true;
        for (uint32_t colour : group.colours)
            for (size_t c = 0; c < counts.size(); ++c)
                if (TextColours[c] == colour && counts[c] < MinimumTextPixels) enough = false;
        if (seen != group.colours || !enough) {
            std::printf("FAIL: \"%s\" in %d..%d x %d..%d: colours", group.line.c_str(), group.left,
                        group.right, group.top, group.bottom);
            for (uint32_t colour : seen) std::printf(" %06X", colour);
            std::printf(", expected");
            for (uint32_t colour : group.colours) std::printf(" %06X", colour);
            std::printf(", pixels");
            for (int count : counts) std::printf(" %d", count);
            std::printf("\n");
            ++failures;
        }
    }
    if (failures) return ExitFailed;
    std::printf(
        "ok: the screen is the composed frame outside %zu texts, each in its box and colours\n",
        groups.size());
    return 0;
}
