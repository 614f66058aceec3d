// The portable settings-file reader fed arbitrary bytes: what it collects is
// well formed, later bytes cannot change an earlier line, and the settings it
// gives obey the rules on small, common and large desktops.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "settings_invariants.h"
#include "shell/portable/settings_portable.h"

namespace {

const char Section[] = "ScreenSaver.Zorbek";

// Keys lose their leading blanks; trailing ones stay when a NUL follows them,
// as the platform cuts a key at a NUL after trimming the line.
bool StartsWithBlank(const std::string& text) {
    return !text.empty() && TrimProfileText(text.substr(0, 1)).empty();
}

// A plain decimal of up to nine digits must read as its value.
void CheckPlainNumber(const std::string& value, int32_t read) {
    size_t digitsFrom = !value.empty() && value[0] == '-' ? 1 : 0;
    size_t digits = value.size() - digitsFrom;
    if (digits == 0 || digits > 9) return;
    if (value.find_first_not_of("0123456789", digitsFrom) != std::string::npos) return;
    FUZZ_CHECK(read == static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ProfileSection entries;
    ParseProfileSection(bytes, Section, entries);
    for (const ProfileEntry& entry : entries) {
        FUZZ_CHECK(!entry.key.empty());
        FUZZ_CHECK(entry.key.find('\0') == std::string::npos);
        FUZZ_CHECK(entry.value.find('\0') == std::string::npos);
        FUZZ_CHECK(entry.key.find_first_of("\r\n=") == std::string::npos);
        FUZZ_CHECK(entry.value.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(!StartsWithBlank(entry.key));
        FUZZ_CHECK(entry.hasValue || entry.value.empty());
        // The first line of a key wins; one without an equals sign reads as missing.
        const ProfileEntry* first = &entry;
        for (const ProfileEntry& earlier : entries) {
            if (SameProfileName(earlier.key, entry.key.c_str())) {
                first = &earlier;
                break;
            }
        }
        const std::string* found = FindProfileValue(entries, entry.key.c_str());
        FUZZ_CHECK(found == (first->hasValue ? &first->value : nullptr));
        if (found == &entry.value)
            CheckPlainNumber(entry.value, ReadProfileSetting(entry.key.c_str(), 0, &entries));
    }

    // A section of its own before the bytes: its line comes first and wins.
    ProfileSection prefixed;
    ParseProfileSection(std::string("[ScreenSaver.Zorbek]\r\nStartPlayers=77\r\n") + bytes, Section,
                        prefixed);
    FUZZ_CHECK(ReadProfileSetting("StartPlayers", -1, &prefixed) == 77);

    const int32_t desktops[3][2] = {{40, 30}, {800, 600}, {3840, 2160}};
    for (const auto& desktop : desktops) {
        LoggedReader reader{ReadProfileSetting, &entries, {}};
        FillAndCheckSettings(desktop[0], desktop[1], reader);
    }
    return 0;
}
