#include "render/x11/panel_fonts.h"

#include <cstring>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace {

constexpr int FontCount = 3;
constexpr int FirstGlyph = 32;  // the panel writes printable ASCII only
// Codes 32 to 126, which makes 95 glyphs; 127 is a control character.
constexpr int GlyphCount = 127 - FirstGlyph;
constexpr int FreeTypeFraction = 64;  // FreeType's 26.6 fixed point

struct FontShape {
    double cellHeight;  // pixels from the top of the ascent to the bottom of the descent
    int weight;         // fontconfig's
};

// The Windows fonts: 16 pixels bold for the living counts, 14 normal for the
// death counts and status text, 14 bold for the highlights.
const FontShape FontShapes[FontCount] = {
    {16, FC_WEIGHT_BOLD}, {14, FC_WEIGHT_REGULAR}, {14, FC_WEIGHT_BOLD}};

// The coverage array belongs to the font set and is released by FreePanelFonts. Copying a Glyph
// copies only the pointer.
struct Glyph {
    unsigned char* coverage;  // rows x columns, 0 to 255; null for a blank glyph
    int32_t columns, rows;
    int32_t left, top;  // of the bitmap from the pen on the baseline, y up
    int32_t advance;
};

struct LoadedFont {
    FT_Face face;
    int32_t ascent;  // cell top to baseline
    int32_t cellHeight;
    Glyph glyphs[GlyphCount];
};

struct FontSet {
    FT_Library library;
    LoadedFont fonts[FontCount];
};

// Starts zeroed, as a static does: a null library means nothing is loaded, and a null face means
// that font cannot be used.
FontSet Fonts;

// The face fontconfig picks for a sans-serif of this weight; null when none.
FT_Face OpenSansFace(int weight) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions beforehand: first the configuration's own rules, then
    // defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FT_Face face = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // The file name belongs to `match`, so the face is opened before the match is destroyed. The
    // index selects a face within a collection file and stays 0 when the match names none.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FT_New_Face(Fonts.library, reinterpret_cast<const char*>(file), index, &face))
            face = nullptr;
    }
    if (match) FcPatternDestroy(match);
    return face;
}

// Sizes the face as Windows sizes a font asked for by cell height: the
// cell is the face's Windows ascent plus descent, so the em is that much
// smaller. Faces without those metrics use their ascender and descender.
void SizeToCell(LoadedFont& font, double cellHeight) {
    FT_Face face = font.face;
    double ascentUnits = face->ascender;
    // FreeType gives the descender as a negative number below the baseline, so subtracting it adds
    // its depth.
    double cellUnits = face->ascender - face->descender;
    const TT_OS2* metrics = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (metrics && metrics->usWinAscent + metrics->usWinDescent > 0) {
        ascentUnits = metrics->usWinAscent;
        cellUnits = metrics->usWinAscent + metrics->usWinDescent;
    }
    // With 2048 units to the em, a Windows ascent of 1900 and a descent of 500, a 16-pixel cell
    // gives an em of 16 * 2048 / 2400 = 13.65 pixels. The ascent is then 1900 * 13.65 / 2048 =
    // 12.67, rounded to 13, which leaves 3 rows below the baseline.
    const double emPixels = cellHeight * face->units_per_EM / cellUnits;
    // Zero resolutions mean 72 dots per inch, where a point is a pixel, and a zero width means the
    // same as the height. An em of 13.65 pixels is passed as 874 sixty-fourths.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(emPixels * FreeTypeFraction + 0.5), 0, 0);
    font.cellHeight = static_cast<int32_t>(cellHeight);
    font.ascent = static_cast<int32_t>(ascentUnits * emPixels / face->units_per_EM + 0.5);
}

void RenderGlyphs(LoadedFont& font) {
    for (int code = FirstGlyph; code < FirstGlyph + GlyphCount; ++code) {
        Glyph& glyph = font.glyphs[code - FirstGlyph];
        // A character that fails to load keeps these zeros, so it takes no width and draws
        // nothing.
        glyph = Glyph{};
        if (FT_Load_Char(font.face, static_cast<FT_ULong>(code), FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot slot = font.face->glyph;
        // Set before the test for an empty bitmap, so that a space still moves the pen. The
        // rounding is to the nearest pixel: 487 sixty-fourths become (487 + 32) / 64 = 8.
        glyph.advance =
            static_cast<int32_t>((slot->advance.x + FreeTypeFraction / 2) / FreeTypeFraction);
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
            continue;
        glyph.columns = static_cast<int32_t>(bitmap.width);
        glyph.rows = static_cast<int32_t>(bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // The next FT_Load_Char reuses the slot's bitmap, so the coverage is copied out. It goes
        // row by row because the pitch may be larger than the width.
        glyph.coverage = new unsigned char[static_cast<size_t>(glyph.columns) * glyph.rows];
        for (int32_t row = 0; row < glyph.rows; ++row)
            std::memcpy(glyph.coverage + row * glyph.columns, bitmap.buffer + row * bitmap.pitch,
                        static_cast<size_t>(glyph.columns));
    }
}

const Glyph* FindGlyph(const LoadedFont& font, char c) {
    // Where char is signed, a byte from 0x80 up would be negative; as unsigned it lies above the
    // range and finds no glyph.
    const int code = static_cast<unsigned char>(c);
    if (code < FirstGlyph || code >= FirstGlyph + GlyphCount) return nullptr;
    return &font.glyphs[code - FirstGlyph];
}

}  // namespace

bool LoadPanelFonts(int32_t scale) {
    if (Fonts.library) return true;
    if (!FcInit() || FT_Init_FreeType(&Fonts.library)) return false;
    for (int i = 0; i < FontCount; ++i) {
        LoadedFont& font = Fonts.fonts[i];
        font.face = OpenSansFace(FontShapes[i].weight);
        if (!font.face) {
            FreePanelFonts();
            return false;
        }
        SizeToCell(font, FontShapes[i].cellHeight * scale);
        RenderGlyphs(font);
    }
    return true;
}

void FreePanelFonts() {
    // Faces are closed before the library, which would otherwise destroy them itself and leave
    // these pointers dangling. Clearing the set at the end lets LoadPanelFonts run again.
    for (LoadedFont& font : Fonts.fonts) {
        for (Glyph& glyph : font.glyphs) delete[] glyph.coverage;
        if (font.face) FT_Done_Face(font.face);
    }
    if (Fonts.library) {
        FT_Done_FreeType(Fonts.library);
        // Fontconfig keeps its configuration until told to let go of it.
        FcFini();
    }
    Fonts = FontSet{};
}

int32_t MeasurePanelText(const char* text, PanelFont which) {
    const LoadedFont& font = Fonts.fonts[static_cast<int>(which)];
    if (!font.face) return 0;
    int32_t width = 0;
    for (const char* c = text; *c; ++c) {
        const Glyph* glyph = FindGlyph(font, *c);
        // Characters without a glyph add nothing here and are skipped in DrawPanelText as well, so
        // right-aligned text ends where it was measured to end.
        if (glyph) width += glyph->advance;
    }
    return width;
}

void DrawPanelText(const PixelGrid& target, const char* text, int32_t x, int32_t y,
                   TextAnchor anchor, PanelFont which, uint32_t colour) {
    const LoadedFont& font = Fonts.fonts[static_cast<int>(which)];
    if (!font.face || !target.pixels) return;
    int32_t penX = x;
    int32_t baseline = y + font.ascent;
    if (anchor == TextAnchor::BottomRight) {
        penX = x - MeasurePanelText(text, which);
        baseline = y - (font.cellHeight - font.ascent);
    }
    for (const char* c = text; *c; ++c) {
        const Glyph* glyph = FindGlyph(font, *c);
        if (!glyph) continue;
        if (glyph->coverage)
            LayCoverage(target, glyph->coverage, glyph->columns, glyph->rows, penX + glyph->left,
                        baseline - glyph->top, colour);
        penX += glyph->advance;
    }
}

const GridText FreeTypeGridText{MeasurePanelText, DrawPanelText};
