/*
 * Checks how FillSettings turns a screen size and stored numbers into the global Settings. It
 * fetches its values through the callback ReadStored, which answers from a map and logs the
 * requests, so one StoredValues both feeds a load and shows what was asked. ExpectSettings then
 * compares the global record field by field with a row of expected values. As Settings is shared,
 * a check is valid only until the next FillSettings call.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim/settings.h"

namespace {

// Handed to FillSettings as its untyped context; a fresh one per load keeps the log to that load.
struct StoredValues {
    std::map<std::string, int32_t> values;
    std::vector<std::pair<std::string, int32_t>> reads;  // key and default, in order
};

int32_t ReadStored(const char* key, int32_t fallback, void* context) {
    StoredValues& stored = *static_cast<StoredValues*>(context);
    // Logged before the lookup, so keys that are not stored appear too, with the default they were
    // offered.
    stored.reads.emplace_back(key, fallback);
    auto found = stored.values.find(key);
    return found == stored.values.end() ? fallback : found->second;
}

// The tables fill this by position, so a changed field order would silently shift the numbers in
// all rows.
struct Expected {
    int32_t startPlayers, skinPlayers, maxPlayers, doRestart;
    uint32_t skinSelect;
    // basePlayers is the count from the screen size and does not follow a stored StartPlayers:
    // with 1 stored at 800 x 600 it is still 90.
    int32_t playerSpawn, bombSpawn, wallSpawn, skinCount, basePlayers;
};

void ExpectSettings(const Expected& e, const std::string& what) {
    // Adds the case's name to a failure, which would otherwise point at the same few lines for all
    // cases.
    SCOPED_TRACE(what);
    EXPECT_EQ(Settings.StartPlayers, e.startPlayers);
    EXPECT_EQ(Settings.SkinPlayers, e.skinPlayers);
    EXPECT_EQ(Settings.MaxPlayers, e.maxPlayers);
    EXPECT_EQ(Settings.DoRestart, e.doRestart);
    EXPECT_EQ(Settings.SkinSelect, e.skinSelect);
    EXPECT_EQ(Settings.PlayerSpawn, e.playerSpawn);
    EXPECT_EQ(Settings.BombSpawn, e.bombSpawn);
    EXPECT_EQ(Settings.WallSpawn, e.wallSpawn);
    EXPECT_EQ(Settings.SkinCount, e.skinCount);
    EXPECT_EQ(Settings.BasePlayers, e.basePlayers);
}

// The ordinary rows fit pixels times 3 / 16000, rounded down: 640 x 480 is 307200 pixels, 57.6, so
// 57. MaxPlayers is twice that, 114, and SkinPlayers ten less, 104. A result of 0 becomes 90.
TEST(SettingsTest, DefaultsScaleWithTheScreen) {
    struct Case {
        int32_t width, height;
        Expected expected;
    } cases[] = {
        {800, 600, {90, 170, 180, 1, 73, 50, 25, 50, 3, 90}},
        {640, 480, {57, 104, 114, 1, 73, 50, 25, 50, 3, 57}},
        {1024, 768, {147, 284, 294, 1, 73, 50, 25, 50, 3, 147}},
        {1280, 1024, {245, 480, 490, 1, 73, 50, 25, 50, 3, 245}},
        {70, 76, {90, 170, 180, 1, 73, 50, 25, 50, 3, 90}},  // 5320 pixels would give 0
        // 5334 pixels give 1, whose SkinPlayers default is below its own range.
        {127, 42, {1, -8, 2, 1, 73, 50, 25, 50, 3, 1}},
        // Beyond 32-bit products: exact, and kept where doubling fits.
        {100000, 100000, {1875000, 3749990, 3750000, 1, 73, 50, 25, 50, 3, 1875000}},
        {INT32_MAX,
         INT32_MAX,
         {INT32_MAX / 2, INT32_MAX - 11, INT32_MAX - 1, 1, 73, 50, 25, 50, 3, INT32_MAX / 2}},
    };
    for (const Case& c : cases) {
        StoredValues stored;
        // Nothing is stored, so the callback returns the defaults. They stand even outside the
        // range for stored counts: 3750000 is kept here, though a stored 10001 is refused.
        FillSettings(c.width, c.height, ReadStored, &stored);
        ExpectSettings(c.expected, std::to_string(c.width) + "x" + std::to_string(c.height));
    }
}

// The Default button shows DefaultSettings; it must be what a load without a
// file gives, on every screen.
TEST(SettingsTest, DefaultSettingsAreWhatNothingStoredLoads) {
    // 70 x 76 takes the way where the count would be 0, and 127 x 42 the one where SkinPlayers
    // comes out as -8.
    for (auto screen : {std::pair<int32_t, int32_t>{800, 600}, {1024, 768}, {70, 76}, {127, 42}}) {
        StoredValues stored;
        FillSettings(screen.first, screen.second, ReadStored, &stored);
        // BasePlayers is what the load just above left in Settings, so the load has to come first.
        const SettingsRecord d = DefaultSettings(Settings.BasePlayers);
        ExpectSettings({d.StartPlayers, d.SkinPlayers, d.MaxPlayers, d.DoRestart, d.SkinSelect,
                        d.PlayerSpawn, d.BombSpawn, d.WallSpawn, d.SkinCount, d.BasePlayers},
                       std::to_string(screen.first) + "x" + std::to_string(screen.second));
    }
}

TEST(SettingsTest, ReadsEveryKeyInOrderWithItsDefault) {
    StoredValues stored;
    FillSettings(800, 600, ReadStored, &stored);
    std::vector<std::pair<std::string, int32_t>> expected = {
        {"StartPlayers", 90}, {"SkinPlayers", 170}, {"MaxPlayers", 180}, {"DoRestart", 1},
        {"SkinSelect", 73},   {"PlayerSpawn", 50},  {"BombSpawn", 25},   {"WallSpawn", 50},
    };
    // Equal lists mean that the eight keys were asked for once, in this order, with these
    // defaults.
    EXPECT_EQ(stored.reads, expected);
    // SettingKeys has to name the keys in the order in which they are read.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i].first, SettingKeys[i]);
}

// A bad value is replaced by its own default, not by the nearest bound, and the other fields keep
// theirs. Counts run from 1 to 10000, DoRestart is 0 or 1, and spawn values have an upper limit
// alone. SkinSelect needs two bits among 0 to 8: 4 has one and falls back to 73 (64 + 8 + 1, three
// skins), while 0x203 has bits 0 and 1 besides bit 9 and counts as two.
TEST(SettingsTest, StoredValuesOutOfRangeBecomeDefaults) {
    const Expected base = {90, 170, 180, 1, 73, 50, 25, 50, 3, 90};  // 800 x 600
    struct Case {
        const char* what;
        // Keys left out here load as their defaults, so a row names just what it tests.
        std::map<std::string, int32_t> values;
        Expected expected;
    } cases[] = {
        {"counts at their bounds",
         {{"StartPlayers", 1}, {"SkinPlayers", 10000}, {"MaxPlayers", 10000}},
         {1, 10000, 10000, 1, 73, 50, 25, 50, 3, 90}},
        {"counts outside, never clamped",
         {{"StartPlayers", 0}, {"SkinPlayers", 10001}, {"MaxPlayers", -5}},
         base},
        {"3000000000 reads back negative",
         {{"StartPlayers", static_cast<int32_t>(3000000000u)}},
         base},
        {"DoRestart 5", {{"DoRestart", 5}}, base},
        {"DoRestart -1", {{"DoRestart", -1}}, base},
        {"DoRestart 0", {{"DoRestart", 0}}, {90, 170, 180, 0, 73, 50, 25, 50, 3, 90}},
        {"one skin", {{"SkinSelect", 4}}, base},
        {"no skin among bits 0 to 8", {{"SkinSelect", 512}}, base},
        {"mask 0", {{"SkinSelect", 0}}, base},
        {"all nine", {{"SkinSelect", 511}}, {90, 170, 180, 1, 511, 50, 25, 50, 9, 90}},
        {"high bits kept, not counted",
         {{"SkinSelect", 0x203}},
         {90, 170, 180, 1, 0x203, 50, 25, 50, 2, 90}},
        {"all bits", {{"SkinSelect", -1}}, {90, 170, 180, 1, 0xFFFFFFFFu, 50, 25, 50, 9, 90}},
        {"spawn values above 100",
         {{"PlayerSpawn", 101}, {"BombSpawn", 1000}, {"WallSpawn", INT32_MAX}},
         base},
        {"spawn values 100, 0 and negative stand",
         {{"PlayerSpawn", 100}, {"BombSpawn", 0}, {"WallSpawn", INT32_MIN}},
         {90, 170, 180, 1, 73, 100, 0, INT32_MIN, 3, 90}},
    };
    for (const Case& c : cases) {
        StoredValues stored;
        stored.values = c.values;
        FillSettings(800, 600, ReadStored, &stored);
        ExpectSettings(c.expected, c.what);
    }
}

}  // namespace
