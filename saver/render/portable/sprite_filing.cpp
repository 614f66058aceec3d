// The cells of the filing, the sprites filed under those shown, and a piece's
// sprites drawn from them.
#include "render/portable/sprite_filing.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t FirstCapacity = 4096;  // filed sprites, before the first growth

// The cells an area touches: bands first to last, and blocks first to last
// of each, the blocks `blockShift` columns wide.
struct FiledCells {
    int32_t firstBand, lastBand, firstBlock, lastBlock;
};

// Of a non-empty `area` within the frame.
FiledCells CellsMet(const PixelRect& area, int32_t blockShift) {
    // Right and bottom are excluded, hence the 1 taken off: with a shift of 6, columns 64 to 128
    // meet block 1 alone, as 127 >> 6 is 1. An empty area would break this.
    return FiledCells{area.top >> BandShift, (area.bottom - 1) >> BandShift,
                      area.left >> blockShift, (area.right - 1) >> blockShift};
}

// Of a sprite that reaches the frame, as queued.
FiledCells CellsOf(const SpriteFiling& filing, const SpriteCopy& sprite, int32_t blockShift) {
    // A sprite may hang over the frame's edge; uncut, it would give cells outside the arrays.
    return CellsMet(PixelRect{std::max(sprite.left, 0), std::max(sprite.top, 0),
                              std::min(sprite.left + sprite.size, filing.frameWidth),
                              std::min(sprite.top + sprite.size, filing.frameHeight)},
                    blockShift);
}

// Calls file(cell) for each of the cells `place` holds, in a filing of
// `blocks` cells a band.
template <typename File>
void ForEachCell(const FiledCells& place, int32_t blocks, File file) {
    for (int32_t band = place.firstBand; band <= place.lastBand; ++band)
        for (int32_t block = place.firstBlock; block <= place.lastBlock; ++block)
            file(band * blocks + block);
}

}  // namespace

bool SizeSpriteFiling(SpriteFiling& filing, int32_t width, int32_t height) {
    // Emptied first, so that a refused size or a failed allocation leaves a filing with no cells
    // and a frame of size 0.
    filing.cellEnds.reset();
    filing.shown.reset();
    filing.frameWidth = filing.frameHeight = filing.bands = 0;
    if (width <= 0 || height <= 0 || width > MostFrameSide || height > MostFrameSide) return false;
    const int32_t bands = (height + BandHeight - 1) >> BandShift;
    const int32_t blocks = ((width - 1) >> PartBlockShift) + 1;  // the most a band has
    // Room for the narrowest blocks, so FileSprites can take any blockShift from PartBlockShift up
    // without allocating cells again; a smaller one would run past the arrays.
    const size_t cells = static_cast<size_t>(bands) * blocks;
    filing.cellEnds.reset(new (std::nothrow) uint32_t[cells]());
    filing.shown.reset(new (std::nothrow) uint8_t[cells]);
    if (!filing.cellEnds || !filing.shown) {
        filing.cellEnds.reset();
        filing.shown.reset();
        return false;
    }
    filing.frameWidth = width;
    filing.frameHeight = height;
    filing.bands = bands;
    return true;
}

// A counting sort in two passes over the queue: the first counts the sprites of each shown cell,
// the second copies them into one array, cell after cell. A sprite is copied once for each shown
// cell it meets, and within a cell the queue's order is kept, so overlapping sprites are drawn in
// that order.
void FileSprites(SpriteFiling& filing, FrameSprites& frame, const PixelRect* rects,
                 int32_t rectCount, int32_t blockShift) {
    filing.blockShift = blockShift;
    filing.blocks = ((filing.frameWidth - 1) >> blockShift) + 1;
    const int32_t blocks = filing.blocks;
    const int32_t cells = filing.bands * blocks;
    uint32_t* const cellEnds = filing.cellEnds.get();
    uint8_t* const shown = filing.shown.get();
    const size_t endBytes = static_cast<size_t>(cells) * sizeof *cellEnds;
    std::memset(cellEnds, 0, endBytes);
    std::memset(shown, 0, static_cast<size_t>(cells));
    for (int32_t i = 0; i < rectCount; ++i)
        ForEachCell(CellsMet(rects[i], blockShift), blocks, [&](int32_t cell) { shown[cell] = 1; });
    if (filing.meetingCapacity < frame.count) {
        // Sized by the queue's capacity rather than its count, so it need not grow again until the
        // queue itself does. The old contents are not needed.
        filing.meeting.reset(new (std::nothrow) uint32_t[frame.capacity]);
        filing.meetingCapacity = filing.meeting ? frame.capacity : 0;
        if (!filing.meeting) {  // no sprite is drawn
            ForgetSprites(frame);
            return;
        }
    }
    uint32_t* const meeting = filing.meeting.get();
    uint32_t filedCount = 0, meetingCount = 0;
    for (uint32_t i = 0; i < frame.count; ++i) {
        const uint32_t filedBefore = filedCount;
        ForEachCell(CellsOf(filing, frame.sprites[i].copy, blockShift), blocks, [&](int32_t cell) {
            // `shown` is 0 or 1, so adding it counts without a branch.
            cellEnds[cell] += shown[cell];
            filedCount += shown[cell];
        });
        // Sprites that meet no shown cell are left out of the second pass.
        if (filedCount != filedBefore) meeting[meetingCount++] = i;
    }
    if (filedCount > filing.capacity) {
        uint32_t capacity = filing.capacity ? filing.capacity : FirstCapacity;
        while (capacity < filedCount) capacity *= 2;
        filing.sprites.reset(new (std::nothrow) SpriteCopy[capacity]);
        filing.capacity = filing.sprites ? capacity : 0;
        if (!filing.sprites) {  // no sprite is drawn
            ForgetSprites(frame);
            // The counts go back to zero, or DrawFiledSprites would take them for ends in an array
            // that is gone.
            std::memset(cellEnds, 0, endBytes);
            return;
        }
    }
    // Each cell's count becomes its begin; filing moves it on to the cell's end.
    uint32_t begin = 0;
    // Counts of 2, 0 and 3 become begins 0, 2 and 2, and filing moves these on to ends 2, 2 and 5.
    // Each cell then begins where the one before it ends, so no second array is needed.
    for (int32_t cell = 0; cell < cells; ++cell) {
        const uint32_t count = cellEnds[cell];
        cellEnds[cell] = begin;
        begin += count;
    }
    SpriteCopy* const filed = filing.sprites.get();
    for (uint32_t m = 0; m < meetingCount; ++m) {
        const SpriteCopy& sprite = frame.sprites[meeting[m]].copy;
        ForEachCell(CellsOf(filing, sprite, blockShift), blocks, [&](int32_t cell) {
            if (shown[cell]) filed[cellEnds[cell]++] = sprite;
        });
    }
}

// Goes through the cells the piece meets, each clipped to its own part of the piece, so that a
// sprite filed under several cells is not drawn twice over the same pixels. The target's origin is
// the piece's top-left corner, so clips and sprites are shifted by it. The piece must be non-empty
// and within the frame; cells not shown at the last filing hold no sprites.
void DrawFiledSprites(const SpriteFiling& filing, const PixelRect& piece, const PixelGrid& target) {
    const int32_t shift = filing.blockShift;
    const FiledCells met = CellsMet(piece, shift);
    for (int32_t band = met.firstBand; band <= met.lastBand; ++band) {
        const int32_t top = std::max(piece.top, band << BandShift) - piece.top;
        const int32_t bottom = std::min(piece.bottom, (band + 1) << BandShift) - piece.top;
        for (int32_t block = met.firstBlock; block <= met.lastBlock; ++block) {
            // A block ends past MostFrameSide, within 32 bits.
            const PixelRect clip{std::max(piece.left, block << shift) - piece.left, top,
                                 std::min(piece.right, (block + 1) << shift) - piece.left, bottom};
            const int32_t cell = band * filing.blocks + block;
            const uint32_t end = filing.cellEnds[cell];
            for (uint32_t i = cell ? filing.cellEnds[cell - 1] : 0; i < end; ++i) {
                const SpriteCopy& sprite = filing.sprites[i];
                // A block may be wider than the piece, so a sprite of the cell can lie wholly to
                // one side of it.
                if (sprite.left >= piece.right || sprite.left + sprite.size <= piece.left) continue;
                SpriteCopy onPiece = sprite;
                onPiece.left -= piece.left;
                onPiece.top -= piece.top;
                CopyKeyedSprite(onPiece, clip, target);
            }
        }
    }
}
