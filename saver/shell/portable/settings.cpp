// The rules that fill Settings from the stored values.
#include "shell/portable/settings.h"

#include <climits>

SettingsRecord Settings;

const char* const SettingKeys[8] = {
    "StartPlayers", "SkinPlayers", "MaxPlayers", "DoRestart",
    "SkinSelect",   "PlayerSpawn", "BombSpawn",  "WallSpawn",
};

int32_t ComputeBasePlayers(int32_t width, int32_t height) {
    // (W * H * 90) / 480000 without forming W * H * 90, which can exceed even
    // 64 bits: quotient and remainder share their sign, so this is exact.
    int64_t pixels = static_cast<int64_t>(width) * height;
    // For 1920 x 1080, 2073600 pixels give 4 * 90 = 360 from the quotient and 153600 * 90 / 480000
    // = 28 from the remainder, so 388.
    int64_t base = pixels / 480000 * 90 + pixels % 480000 * 90 / 480000;
    // Areas of up to 5333 pixels round down to 0 and take 90 as well, as do negative products.
    if (base <= 0) return 90;
    // Kept where twice the value, the SkinPlayers and MaxPlayers default, fits.
    const int64_t largest = INT32_MAX / 2;
    return static_cast<int32_t>(base > largest ? largest : base);
}

int32_t CountSkins(uint32_t skinSelect) {
    int32_t count = 0;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        // Bits from SkinTotal up are not counted, though they stay set in the caller's mask.
        if (skinSelect & (1u << skin)) count += 1;
    }
    return count;
}

namespace {

int32_t PlayerCountOrDefault(int32_t value, int32_t fallback) {
    // The fallback is returned as it is, without being held to PlayerLimit.
    return value < 1 || value > PlayerLimit ? fallback : value;
}

int32_t SpawnRateOrDefault(int32_t value, int32_t fallback) {
    // Only the upper end is checked: 0 and negative rates pass through unchanged.
    return value > 100 ? fallback : value;
}

}  // namespace

void FillSettings(int32_t desktopWidth, int32_t desktopHeight, SettingReader read, void* context) {
    int32_t base = ComputeBasePlayers(desktopWidth, desktopHeight);
    Settings.BasePlayers = base;

    int32_t startDefault = base;
    // With the smallest base, 90, this is 170 against a MaxPlayers default of 180.
    int32_t skinDefault = 2 * base - 10;
    int32_t maxDefault = 2 * base;
    // The three counts are stored raw first; the range checks below then replace those out of
    // range, each with its own default.
    Settings.StartPlayers = read("StartPlayers", startDefault, context);
    Settings.SkinPlayers = read("SkinPlayers", skinDefault, context);
    Settings.MaxPlayers = read("MaxPlayers", maxDefault, context);
    Settings.DoRestart = read("DoRestart", 1, context) != 0 ? 1 : 0;
    Settings.StartPlayers = PlayerCountOrDefault(Settings.StartPlayers, startDefault);
    Settings.SkinPlayers = PlayerCountOrDefault(Settings.SkinPlayers, skinDefault);
    Settings.MaxPlayers = PlayerCountOrDefault(Settings.MaxPlayers, maxDefault);

    Settings.SkinSelect =
        static_cast<uint32_t>(read("SkinSelect", static_cast<int32_t>(DefaultSkinSelect), context));
    Settings.SkinCount = CountSkins(Settings.SkinSelect);
    // A mask with one skin is replaced like an empty one. The count is written here, not
    // recounted, so it must be kept in step with DefaultSkinSelect.
    if (Settings.SkinCount < 2) {
        Settings.SkinCount = 3;
        Settings.SkinSelect = DefaultSkinSelect;
    }

    Settings.PlayerSpawn =
        SpawnRateOrDefault(read("PlayerSpawn", DefaultPlayerSpawn, context), DefaultPlayerSpawn);
    Settings.BombSpawn =
        SpawnRateOrDefault(read("BombSpawn", DefaultBombSpawn, context), DefaultBombSpawn);
    Settings.WallSpawn =
        SpawnRateOrDefault(read("WallSpawn", DefaultWallSpawn, context), DefaultWallSpawn);
}
