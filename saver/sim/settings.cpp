// The rules that fill Settings from the stored values.
#include "sim/settings.h"

#include <climits>

// Turns a desktop size and a reader of stored values into the global Settings. FillSettings
// derives a full set of defaults from the pixel count, reads each stored value with its default
// passed along, and puts the default back where the result is out of range. SkinCount and
// BasePlayers are derived here rather than read.
SettingsRecord Settings;

// Entry i names values[i] of SettingValuesInKeyOrder, so a key added or moved here needs the same
// change there.
const char* const SettingKeys[StoredSettingCount] = {
    "StartPlayers", "SkinPlayers", "MaxPlayers", "DoRestart",
    "SkinSelect",   "PlayerSpawn", "BombSpawn",  "WallSpawn",
};

void SettingValuesInKeyOrder(const SettingsRecord& settings, int32_t values[StoredSettingCount]) {
    values[0] = settings.StartPlayers;
    values[1] = settings.SkinPlayers;
    values[2] = settings.MaxPlayers;
    values[3] = settings.DoRestart;
    values[4] = static_cast<int32_t>(settings.SkinSelect);
    values[5] = settings.PlayerSpawn;
    values[6] = settings.BombSpawn;
    values[7] = settings.WallSpawn;
}

int32_t ComputeBasePlayers(int32_t width, int32_t height) {
    // (W * H * 90) / 480000 without forming W * H * 90, which can exceed even
    // 64 bits: quotient and remainder share their sign, so this is exact.
    int64_t pixels = static_cast<int64_t>(width) * height;
    // For 1920 by 1080, 2073600 pixels give 4 * 90 = 360 from the quotient and 153600 * 90 /
    // 480000 = 28 from the remainder, 388 in all.
    int64_t base = pixels / 480000 * 90 + pixels % 480000 * 90 / 480000;
    // Areas below 5334 pixels round down to 0.
    if (base <= 0) return 90;
    // Kept where twice the value, the SkinPlayers and MaxPlayers default, fits.
    const int64_t largest = INT32_MAX / 2;
    return static_cast<int32_t>(base > largest ? largest : base);
}

int32_t CountSkins(uint32_t skinSelect) {
    int32_t count = 0;
    // Bits from SkinTotal up are not counted, since PickSkin does not scan them either.
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if (skinSelect & (1u << skin)) count += 1;
    }
    return count;
}

SettingsRecord DefaultSettings(int32_t basePlayers) {
    SettingsRecord defaults{};
    defaults.StartPlayers = basePlayers;
    defaults.SkinPlayers = 2 * basePlayers - 10;
    defaults.MaxPlayers = 2 * basePlayers;
    defaults.DoRestart = 1;
    defaults.SkinSelect = DefaultSkinSelect;
    defaults.PlayerSpawn = DefaultPlayerSpawn;
    defaults.BombSpawn = DefaultBombSpawn;
    defaults.WallSpawn = DefaultWallSpawn;
    defaults.SkinCount = CountSkins(DefaultSkinSelect);
    defaults.BasePlayers = basePlayers;
    return defaults;
}

namespace {

// An out-of-range count is replaced, not clamped: 0 gives the fallback, not 1. Both 1 and
// PlayerLimit are accepted.
int32_t PlayerCountOrDefault(int32_t value, int32_t fallback) {
    return value < 1 || value > PlayerLimit ? fallback : value;
}

// The ceiling is 100 whatever the scale: for WallSpawn that is every death, for BombSpawn,
// measured per mille, one meeting in ten.
int32_t SpawnRateOrDefault(int32_t value, int32_t fallback) {
    return value > 100 ? fallback : value;
}

}  // namespace

void FillSettings(int32_t desktopWidth, int32_t desktopHeight, SettingReader read, void* context) {
    const SettingsRecord defaults =
        DefaultSettings(ComputeBasePlayers(desktopWidth, desktopHeight));
    Settings.BasePlayers = defaults.BasePlayers;

    Settings.StartPlayers = read("StartPlayers", defaults.StartPlayers, context);
    Settings.SkinPlayers = read("SkinPlayers", defaults.SkinPlayers, context);
    Settings.MaxPlayers = read("MaxPlayers", defaults.MaxPlayers, context);
    Settings.DoRestart = read("DoRestart", defaults.DoRestart, context) != 0 ? 1 : 0;
    Settings.StartPlayers = PlayerCountOrDefault(Settings.StartPlayers, defaults.StartPlayers);
    Settings.SkinPlayers = PlayerCountOrDefault(Settings.SkinPlayers, defaults.SkinPlayers);
    Settings.MaxPlayers = PlayerCountOrDefault(Settings.MaxPlayers, defaults.MaxPlayers);

    Settings.SkinSelect = static_cast<uint32_t>(
        read("SkinSelect", static_cast<int32_t>(defaults.SkinSelect), context));
    Settings.SkinCount = CountSkins(Settings.SkinSelect);
    // Mask and count are replaced together because PickSkin draws an index below SkinCount and
    // steps through the set bits with it; a count of zero would make its remainder a division by
    // zero.
    if (Settings.SkinCount < 2) {
        Settings.SkinCount = defaults.SkinCount;
        Settings.SkinSelect = defaults.SkinSelect;
    }

    Settings.PlayerSpawn = SpawnRateOrDefault(read("PlayerSpawn", defaults.PlayerSpawn, context),
                                              defaults.PlayerSpawn);
    Settings.BombSpawn =
        SpawnRateOrDefault(read("BombSpawn", defaults.BombSpawn, context), defaults.BombSpawn);
    Settings.WallSpawn =
        SpawnRateOrDefault(read("WallSpawn", defaults.WallSpawn, context), defaults.WallSpawn);
}
