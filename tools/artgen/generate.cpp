/*
 * Renders the artwork and writes it below root in two forms: bitmaps and icons under saver and
 * installer, and PNG sheets enlarged three times under docs/art. Each canvas is mapped to a
 * palette, encoded to bytes and handed to Save, with one error string passed along the chain. The
 * first failure ends the run, and files written before it stay on disk.
 */
#include <filesystem>

#include "art.h"
#include "image_files.h"

namespace {

// Empty bytes mean that the encoder failed and has already set error, so the message is left as it
// is.
bool Save(const std::string& path, const Bytes& bytes, std::string& error) {
    if (bytes.empty()) return false;
    std::error_code ec;
    // A directory that could not be made shows up as a failed WriteFile, so ec is not examined.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!WriteFile(path, bytes)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Writes one bitmap resource and its enlarged contact sheet.
bool SaveSheet(const std::string& root, const std::string& bmp, const std::string& png,
               const Canvas& canvas, int bitsPerPixel, Keying keying, std::string& error) {
    const Indexed image = Palettize(canvas, bitsPerPixel, keying, error);
    if (image.palette.empty()) {
        error = bmp + ": " + error;
        return false;
    }
    if (!Save(root + "/" + bmp, EncodeBmp(image, bitsPerPixel), error)) return false;
    const Bytes sheet = EncodePng(Upscale(canvas, 3), error);
    // Only the prefix is added here; Save turns the empty sheet into the false result.
    if (sheet.empty()) error = png + ": " + error;
    return Save(root + "/docs/art/" + png, sheet, error);
}

}  // namespace

bool GenerateArt(const std::string& root, std::string& error) {
    const std::string art = "saver/resources/art/";
    if (!SaveSheet(root, art + "player_sheet.bmp", "player_sheet.png", DrawPlayerSheet(), 8,
                   Keying::Magenta, error) ||
        !SaveSheet(root, art + "bomb_sheet.bmp", "bomb_sheet.png", DrawBombSheet(), 4,
                   Keying::Magenta, error) ||
        !SaveSheet(root, art + "icon_strip.bmp", "icon_strip.png", DrawIconStrip(), 4, Keying::None,
                   error) ||
        !SaveSheet(root, art + "wall_sheet.bmp", "wall_sheet.png", DrawWallSheet(), 4,
                   Keying::Magenta, error) ||
        !SaveSheet(root, art + "flame_sheet.bmp", "flame_sheet.png", DrawFlameSheet(), 4,
                   Keying::Magenta, error) ||
        !SaveSheet(root, art + "preview.bmp", "preview.png", DrawPreviewPicture(), 8, Keying::None,
                   error) ||
        !SaveSheet(root, "installer/art/installer_picture.bmp", "installer_picture.png",
                   DrawInstallerPicture(), 8, Keying::None, error))
        return false;

    const Canvas big = DrawInstallerIcon(32), small = DrawInstallerIcon(16);
    const Indexed bigImage = Palettize(big, 4, Keying::IconMask, error);
    const Indexed smallImage = Palettize(small, 4, Keying::IconMask, error);
    // Palettize leaves error alone on success, so a message about the large icon survives a good
    // small one.
    if (bigImage.palette.empty() || smallImage.palette.empty()) {
        error = "installer icon: " + error;
        return false;
    }
    if (!Save(root + "/installer/art/installer.ico", EncodeIco({bigImage, smallImage}), error) ||
        !Save(root + "/installer/art/installer_small.ico", EncodeIco({smallImage}), error))
        return false;
    // Both icon sizes side by side for the contact sheet.
    Canvas icons = MakeCanvas(32 + 4 + 16, 32);
    Stamp(icons, big, 0, 0);
    // x is 32 + 4 for the gap; y is 32 - 16, which lines up the bottom edges.
    Stamp(icons, small, 36, 16);
    const Bytes sheet = EncodePng(Upscale(icons, 3), error);
    return Save(root + "/docs/art/installer_icons.png", sheet, error);
}
