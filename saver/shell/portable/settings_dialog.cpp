/*
 * Holds the dialog's version text and turns a number field's text into a value, digit by digit.
 */
#include "shell/portable/settings_dialog.h"

const char SettingsDialogVersion[] = "0.2b";

uint32_t DialogFieldNumber(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return 0;
    uint64_t value = 0;
    for (size_t i = first; i <= last; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the text.
        if (value > UINT32_MAX) return 0;
    }
    return static_cast<uint32_t>(value);
}
