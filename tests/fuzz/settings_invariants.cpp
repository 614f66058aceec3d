/*
 * Recomputes what a settings fill should produce and aborts at the first difference. The fill
 * reads through a logging wrapper, so the expected values come from the very answers it received,
 * whichever reader supplied them. The log is emptied before the fill and read only after it, and
 * the result is left in the shared Settings record.
 */
#include "settings_invariants.h"

#include <climits>
#include <cstring>

#include "fuzz_check.h"

int32_t ReadAndLog(const char* key, int32_t fallback, void* loggedReader) {
    LoggedReader& reader = *static_cast<LoggedReader*>(loggedReader);
    int32_t value = reader.read(key, fallback, reader.context);
    ReaderLog& log = reader.log;
    // Checked before storing, so a ninth read aborts instead of writing past the eight-slot
    // arrays.
    FUZZ_CHECK(log.calls < 8);
    // Only the pointer is kept, so the key text must outlive the later comparison.
    log.keys[log.calls] = key;
    log.fallbacks[log.calls] = fallback;
    log.results[log.calls] = value;
    log.calls += 1;
    return value;
}

namespace {

// 90 players per 480000 pixels, worked out in 128 bits: at least 90 for
// screens too small (or sizes not positive), at most half of INT32_MAX.
int32_t ExpectedBasePlayers(int32_t width, int32_t height) {
    // The product can pass 64 bits. Division truncates: 40 by 30 gives 0, hence 90, while 3840 by
    // 2160 gives 1555.
    __int128 exact = static_cast<__int128>(width) * height * 90 / 480000;
    if (exact <= 0) return 90;
    return exact > INT32_MAX / 2 ? INT32_MAX / 2 : static_cast<int32_t>(exact);
}

// The fallback is returned without a range test, even above PlayerLimit.
int32_t Counted(int32_t value, int32_t fallback) {
    return value >= 1 && value <= PlayerLimit ? value : fallback;
}

// There is no lower bound: -5 stays -5, while 101 gives the fallback.
int32_t Rate(int32_t value, int32_t fallback) { return value <= 100 ? value : fallback; }

int32_t SkinBits(uint32_t mask) {
    int32_t bits = 0;
    for (int32_t skin = 0; skin < 9; ++skin) bits += (mask >> skin) & 1u;
    return bits;
}

}  // namespace

void FillAndCheckSettings(int32_t width, int32_t height, LoggedReader& reader) {
    reader.log.calls = 0;
    std::memset(&Settings, 0x5A, sizeof Settings);  // nothing left from an earlier fill
    FillSettings(width, height, ReadAndLog, &reader);

    const int32_t base = ExpectedBasePlayers(width, height);
    FUZZ_CHECK(Settings.BasePlayers == base);
    const int64_t wideBase = base;
    // For 800 by 600 the first three are 90, 170 and 180.
    const int32_t defaults[8] = {base,
                                 static_cast<int32_t>(2 * wideBase - 10),
                                 static_cast<int32_t>(2 * wideBase),
                                 1,
                                 static_cast<int32_t>(DefaultSkinSelect),
                                 50,
                                 25,
                                 50};
    const ReaderLog& log = reader.log;
    FUZZ_CHECK(log.calls == 8);
    for (int i = 0; i < 8; ++i) {
        FUZZ_CHECK(std::strcmp(log.keys[i], SettingKeys[i]) == 0);
        FUZZ_CHECK(log.fallbacks[i] == defaults[i]);
    }
    const int32_t* raw = log.results;

    FUZZ_CHECK(Settings.StartPlayers == Counted(raw[0], defaults[0]));
    FUZZ_CHECK(Settings.SkinPlayers == Counted(raw[1], defaults[1]));
    FUZZ_CHECK(Settings.MaxPlayers == Counted(raw[2], defaults[2]));
    FUZZ_CHECK(Settings.DoRestart == (raw[3] != 0 ? 1 : 0));

    // A negative answer is taken as its bit pattern: -1 has all nine skin bits set and is kept
    // whole with a count of 9.
    const uint32_t mask = static_cast<uint32_t>(raw[4]);
    if (SkinBits(mask) >= 2) {
        FUZZ_CHECK(Settings.SkinSelect == mask);  // higher bits neither counted nor cleared
        FUZZ_CHECK(Settings.SkinCount == SkinBits(mask));
    } else {
        FUZZ_CHECK(Settings.SkinSelect == DefaultSkinSelect);
        FUZZ_CHECK(Settings.SkinCount == 3);
    }
    FUZZ_CHECK(Settings.SkinCount >= 2 && Settings.SkinCount <= 9);

    FUZZ_CHECK(Settings.PlayerSpawn == Rate(raw[5], defaults[5]));
    FUZZ_CHECK(Settings.BombSpawn == Rate(raw[6], defaults[6]));
    FUZZ_CHECK(Settings.WallSpawn == Rate(raw[7], defaults[7]));
}
