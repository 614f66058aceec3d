// Private-profile (INI) files for builds without the platform's functions:
// the same file layout, section and keys, and the platform's reading of
// integers, so a settings file reads the same everywhere.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ProfileEntry {
    std::string key;
    std::string value;
};

// The key=value lines of one section in file order.
typedef std::vector<ProfileEntry> ProfileSection;

// Section names and keys compare without regard to case.
bool SameProfileName(const std::string& a, const char* b);
// The text without the blanks around it, as keys and values are stored.
std::string TrimProfileText(const std::string& text);

// Collects the lines of every section named `section` (section names and keys
// compare without regard to case, blanks around them trimmed). Returns false
// when the file cannot be read.
bool ReadProfileSection(const char* path, const char* section, ProfileSection& entries);

// The value text of `key`, or null when the section lacks it. The first line
// for a key wins, as with the platform's reader.
const std::string* FindProfileValue(const ProfileSection& entries, const char* key);

// Gives `key` the value text as if the section held the line key=value,
// replacing what it held before.
void SetProfileValue(ProfileSection& entries, const std::string& key, const std::string& value);

// The platform's integer reading of a stored value: leading blanks skipped, an
// optional minus sign, then decimal digits modulo 2^32; 0 when no digit leads.
// A missing (null) or empty text gives `fallback`.
int32_t ProfileTextToInt(const std::string* text, int32_t fallback);

// A SettingReader over the ProfileSection passed as context.
int32_t ReadProfileSetting(const char* key, int32_t fallback, void* context);

// Writes key=value into the section, creating the file, the section or the key
// as needed and keeping every other line. Returns false when it cannot write.
bool WriteProfileString(const char* path, const char* section, const char* key, const char* value);
