// Private-profile (INI) files for builds without the platform's functions:
// the same file layout, section and keys, read as the platform reads them, so
// a settings file gives the same settings everywhere. Checked against the
// platform's functions on hostile files under Wine. Text is read in the
// Windows-1252 code page; a Unicode character outside it reads as "?", where
// the platform may pick a look-alike.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ProfileEntry {
    std::string key;
    std::string value;
    bool hasValue;  // false for a line without an equals sign: it reads as missing
};

// The key=value lines of one section in file order.
typedef std::vector<ProfileEntry> ProfileSection;

// Section names and keys compare without regard to case.
bool SameProfileName(const std::string& a, const char* b);
// The text without the blanks (ASCII white space and Ctrl-Z) around it, as
// keys and values are stored.
std::string TrimProfileText(const std::string& text);

// Collects the lines of the first section named `section` from the file's
// bytes, as the platform reads them:
// - a byte-order mark makes the file UTF-8 or UTF-16 (either byte order);
// - lines end at a line feed or a carriage return;
// - a header is "[" up to the line's last "]"; a line starting with ";" is a
//   comment; the key ends at the first "=";
// - names, keys and values end at a NUL and lose the blanks around them, and
//   a value one pair of matching quotes around it.
void ParseProfileSection(const std::string& fileBytes, const char* section,
                         ProfileSection& entries);
// The same for a file; returns false when it cannot be read.
bool ReadProfileSection(const char* path, const char* section, ProfileSection& entries);

// The value text of `key`, or null when the section lacks it. The first line
// for a key wins, as with the platform's reader.
const std::string* FindProfileValue(const ProfileSection& entries, const char* key);

// Gives `key` the value text as if the section held the line key=value,
// replacing what it held before.
void SetProfileValue(ProfileSection& entries, const std::string& key, const std::string& value);

// The platform's integer reading of a stored value: of its first 29
// characters, leading control characters and blanks skipped, an optional sign,
// an optional base prefix ("0x", "0o" or "0b"), then digits modulo 2^32; 0
// when no digit leads. A missing (null) or empty text gives `fallback`.
int32_t ProfileTextToInt(const std::string* text, int32_t fallback);

// A SettingReader over the ProfileSection passed as context.
int32_t ReadProfileSetting(const char* key, int32_t fallback, void* context);
