// The settings rules fed arbitrary stored values and desktop sizes. Input:
// width, height and the eight stored values as 32-bit little-endian words,
// then one byte whose bit i marks key i as missing (the reader then hands back
// the default it was given); bytes missing at the end read as 0.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "settings_invariants.h"

namespace {

struct StoredValues {
    int32_t values[8];
    uint8_t missing;
};

int32_t ReadStored(const char* key, int32_t fallback, void* context) {
    const StoredValues& stored = *static_cast<const StoredValues*>(context);
    for (int i = 0; i < 8; ++i) {
        if (std::strcmp(key, SettingKeys[i]) == 0)
            return (stored.missing >> i) & 1u ? fallback : stored.values[i];
    }
    return fallback;
}

int32_t Word(const uint8_t* data, size_t size, size_t index) {
    uint32_t word = 0;
    for (size_t b = 0; b < 4; ++b) {
        size_t at = index * 4 + b;
        if (at < size) word |= static_cast<uint32_t>(data[at]) << (8 * b);
    }
    return static_cast<int32_t>(word);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StoredValues stored;
    for (size_t i = 0; i < 8; ++i) stored.values[i] = Word(data, size, 2 + i);
    stored.missing = size > 40 ? data[40] : 0;
    LoggedReader reader{ReadStored, &stored, {}};
    FillAndCheckSettings(Word(data, size, 0), Word(data, size, 1), reader);
    return 0;
}
