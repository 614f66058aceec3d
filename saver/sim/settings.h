// The eight user settings, their screen-size defaults and the rules that
// replace stored values out of range. Platform-free: the Windows build feeds
// it from the private-profile functions, the tools from a portable reader.
#pragma once
#include <cstdint>

struct SettingsRecord {
    int32_t StartPlayers;
    int32_t SkinPlayers;
    int32_t MaxPlayers;
    int32_t DoRestart;
    uint32_t SkinSelect;
    int32_t PlayerSpawn;
    int32_t BombSpawn;
    int32_t WallSpawn;
    // Derived, never stored.
    int32_t SkinCount;
    int32_t BasePlayers;
};

extern SettingsRecord Settings;

constexpr int32_t SkinTotal = 9;
constexpr uint32_t DefaultSkinSelect = 73;  // skins 0, 3 and 6
constexpr int32_t DefaultPlayerSpawn = 50;
constexpr int32_t DefaultBombSpawn = 25;
constexpr int32_t DefaultWallSpawn = 50;
constexpr int32_t PlayerLimit = 10000;

// 90 players per 480000 pixels of desktop, at least 90 for tiny screens;
// exact for any screen, capped at INT32_MAX / 2 so that the doubled defaults
// of SkinPlayers and MaxPlayers cannot overflow.
int32_t ComputeBasePlayers(int32_t width, int32_t height);

// Enabled skins among bits 0 .. 8.
int32_t CountSkins(uint32_t skinSelect);

// The record as it is filled when nothing valid is stored, for a screen with
// that BasePlayers: what the loader falls back to field by field and what the
// configuration dialog's Default button shows.
SettingsRecord DefaultSettings(int32_t basePlayers);

// Reads one stored value: returns `fallback` when the key is missing or its
// value empty, else the stored text converted as the platform does.
typedef int32_t (*SettingReader)(const char* key, int32_t fallback, void* context);

// Fills every field of Settings for a desktop of the given size, reading the
// stored values in the order of the keys and applying the replacement rules.
void FillSettings(int32_t desktopWidth, int32_t desktopHeight, SettingReader read, void* context);

// The keys as stored, in the order they are read and written.
constexpr int StoredSettingCount = 8;
extern const char* const SettingKeys[StoredSettingCount];

// The stored fields of `settings` in the order of SettingKeys, as they are
// written (the mask's bits as a signed value).
void SettingValuesInKeyOrder(const SettingsRecord& settings, int32_t values[StoredSettingCount]);
