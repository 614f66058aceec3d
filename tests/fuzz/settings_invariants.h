// The settings rules as stated for the record, checked on what FillSettings
// made of the values a reader handed it.
#pragma once
#include <cstdint>

#include "sim/settings.h"

// What one FillSettings call asked of its reader, in order.
struct ReaderLog {
    int calls;
    const char* keys[8];
    int32_t fallbacks[8];
    int32_t results[8];
};

// The reader passed to FillSettings wraps another: it logs every call and the
// value that the wrapped reader returned.
struct LoggedReader {
    SettingReader read;
    void* context;
    ReaderLog log;
};
int32_t ReadAndLog(const char* key, int32_t fallback, void* loggedReader);

// Fills Settings through `reader` for a desktop of width x height and checks
// every field against the rules: each key read once in the documented order
// with its documented default, each value kept when inside its range and
// replaced by that default otherwise, and the derived values.
void FillAndCheckSettings(int32_t width, int32_t height, LoggedReader& reader);
