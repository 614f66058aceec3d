#include "shell/portable/settings_portable.h"

#include <fstream>
#include <iterator>

namespace {

// Blanks as the platform's profile reader trims them: ASCII white space and
// Ctrl-Z, the old end-of-file mark.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '\x1a';
}

// The platform's integer reading sees at most this many characters of a
// value: longer numbers are cut, not reduced modulo 2^32 as a whole.
constexpr size_t IntegerTextLimit = 29;

// Windows-1252, the ANSI code page the platform's reader converts Unicode
// files into: its characters at 0x80 .. 0x9F; 0xA0 .. 0xFF are Latin-1.
const uint32_t AnsiHighHalf[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
constexpr char Unmappable = '?';

// One UTF-16 code unit in the ANSI code page.
char AnsiChar(uint32_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (uint32_t i = 0; i < 32; ++i) {
        if (AnsiHighHalf[i] == unit) return static_cast<char>(0x80 + i);
    }
    return Unmappable;
}

std::string AnsiFromUtf16(const std::string& bytes, size_t begin, bool bigEndian) {
    std::string text;
    for (size_t i = begin; i + 1 < bytes.size(); i += 2) {
        uint32_t first = static_cast<unsigned char>(bytes[i]);
        uint32_t second = static_cast<unsigned char>(bytes[i + 1]);
        text += AnsiChar(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return text;
}

// A character beyond the 16-bit range is two UTF-16 units, so two
// unmappable characters, as the platform converts it.
std::string AnsiFromUtf8(const std::string& bytes, size_t begin) {
    std::string text;
    size_t i = begin;
    while (i < bytes.size()) {
        unsigned char lead = static_cast<unsigned char>(bytes[i]);
        size_t length = lead < 0x80                   ? 1
                        : lead >= 0xC2 && lead < 0xE0 ? 2
                        : lead >= 0xE0 && lead < 0xF0 ? 3
                        : lead >= 0xF0 && lead < 0xF5 ? 4
                                                      : 0;
        uint32_t point = length == 1   ? lead
                         : length == 2 ? lead & 0x1Fu
                         : length == 3 ? lead & 0x0Fu
                                       : lead & 0x07u;
        bool valid = length != 0 && i + length <= bytes.size();
        for (size_t k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = point << 6 | (next & 0x3Fu);
        }
        const uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && point >= smallest[length] && point <= 0x10FFFF &&
                (point < 0xD800 || point > 0xDFFF);
        if (!valid) {
            text += Unmappable;
            i += 1;
            continue;
        }
        if (point > 0xFFFF) {
            text += Unmappable;
            text += Unmappable;
        } else {
            text += AnsiChar(point);
        }
        i += length;
    }
    return text;
}

// The file's text in the ANSI code page: a byte-order mark makes it UTF-8 or
// UTF-16 (either byte order); without one the bytes are the text.
std::string AnsiText(const std::string& bytes) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return AnsiFromUtf8(bytes, 3);
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) return AnsiFromUtf16(bytes, 2, false);
    if (bytes.compare(0, 2, "\xFE\xFF") == 0) return AnsiFromUtf16(bytes, 2, true);
    return bytes;
}

// Names and values end at a NUL, as the platform's strings do.
std::string CutAtNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// A value as the platform hands it back: without the blanks around it and
// without one pair of matching quotes around the rest.
std::string StoredValue(const std::string& text) {
    std::string value = CutAtNul(TrimProfileText(text));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return value;
}

// Lines end at a line feed or a carriage return, alone or together.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// The name of a "[name]" line (up to its last "]"), or false when the line is
// no section header.
bool SectionHeader(const std::string& line, std::string& name) {
    std::string text = TrimProfileText(line);
    size_t close = text.rfind(']');
    if (text.empty() || text[0] != '[' || close == std::string::npos || close == 0) return false;
    name = CutAtNul(TrimProfileText(text.substr(1, close - 1)));
    return true;
}

// Splits a "key=value" line; a line without an equals sign is a key without a
// value. False for blank lines and comments.
bool KeyLine(const std::string& line, ProfileEntry& entry) {
    std::string text = TrimProfileText(line);
    if (text.empty() || text[0] == ';') return false;
    size_t equals = text.find('=');
    entry.key = CutAtNul(TrimProfileText(text.substr(0, equals)));
    entry.hasValue = equals != std::string::npos;
    entry.value = entry.hasValue ? StoredValue(text.substr(equals + 1)) : std::string();
    return !entry.key.empty();
}

bool ReadBytes(const char* path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace

std::string TrimProfileText(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool SameProfileName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0') return false;
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return b[i] == '\0';
}

void ParseProfileSection(const std::string& fileBytes, const char* section,
                         ProfileSection& entries) {
    bool inSection = false;
    for (const std::string& line : SplitLines(AnsiText(fileBytes))) {
        std::string name;
        ProfileEntry entry;
        if (SectionHeader(line, name)) {
            if (inSection) return;  // only the first section of that name counts
            inSection = SameProfileName(name, section);
        } else if (inSection && KeyLine(line, entry)) {
            entries.push_back(entry);
        }
    }
}

bool ReadProfileSection(const char* path, const char* section, ProfileSection& entries) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) return false;
    ParseProfileSection(bytes, section, entries);
    return true;
}

const std::string* FindProfileValue(const ProfileSection& entries, const char* key) {
    for (const ProfileEntry& entry : entries) {
        if (SameProfileName(entry.key, key)) return entry.hasValue ? &entry.value : nullptr;
    }
    return nullptr;
}

void SetProfileValue(ProfileSection& entries, const std::string& key, const std::string& value) {
    std::string trimmedKey = CutAtNul(TrimProfileText(key));
    std::string storedValue = StoredValue(value);
    for (ProfileEntry& entry : entries) {
        if (SameProfileName(entry.key, trimmedKey.c_str())) {
            entry.value = storedValue;
            entry.hasValue = true;
            return;
        }
    }
    entries.push_back(ProfileEntry{trimmedKey, storedValue, true});
}

int32_t ProfileTextToInt(const std::string* text, int32_t fallback) {
    if (text == nullptr || text->empty()) return fallback;
    const std::string digits = text->substr(0, IntegerTextLimit);
    size_t i = 0;
    // Every control character counts as a blank here, not only those trimmed.
    while (i < digits.size() && static_cast<unsigned char>(digits[i]) <= ' ') ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) {
        negative = digits[i] == '-';
        ++i;
    }
    uint32_t base = 10;
    if (digits.compare(i, 2, "0x") == 0) base = 16;
    if (digits.compare(i, 2, "0o") == 0) base = 8;
    if (digits.compare(i, 2, "0b") == 0) base = 2;
    if (base != 10) i += 2;
    uint32_t value = 0;
    for (; i < digits.size(); ++i) {
        char c = digits[i];
        uint32_t digit = c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
                         : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                                : base;
        if (digit >= base) break;
        value = value * base + digit;
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

int32_t ReadProfileSetting(const char* key, int32_t fallback, void* context) {
    const ProfileSection& entries = *static_cast<const ProfileSection*>(context);
    return ProfileTextToInt(FindProfileValue(entries, key), fallback);
}
