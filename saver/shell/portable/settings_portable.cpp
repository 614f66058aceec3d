#include "shell/portable/settings_portable.h"

#include <fstream>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The name of a "[name]" line, or false when the line is no section header.
bool SectionHeader(const std::string& line, std::string& name) {
    std::string text = TrimProfileText(line);
    if (text.empty() || text[0] != '[') return false;
    size_t close = text.find(']');
    name =
        TrimProfileText(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// Splits a "key=value" line; false for blank lines, comments and lines
// without an equals sign.
bool KeyLine(const std::string& line, std::string& key, std::string& value) {
    std::string text = TrimProfileText(line);
    if (text.empty() || text[0] == ';') return false;
    size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    key = TrimProfileText(text.substr(0, equals));
    value = TrimProfileText(text.substr(equals + 1));
    return !key.empty();
}

bool ReadLines(const char* path, std::vector<std::string>& lines) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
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

bool ReadProfileSection(const char* path, const char* section, ProfileSection& entries) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) return false;
    bool inSection = false;
    for (const std::string& line : lines) {
        std::string name, key, value;
        if (SectionHeader(line, name)) {
            inSection = SameProfileName(name, section);
        } else if (inSection && KeyLine(line, key, value)) {
            entries.push_back(ProfileEntry{key, value});
        }
    }
    return true;
}

const std::string* FindProfileValue(const ProfileSection& entries, const char* key) {
    for (const ProfileEntry& entry : entries) {
        if (SameProfileName(entry.key, key)) return &entry.value;
    }
    return nullptr;
}

void SetProfileValue(ProfileSection& entries, const std::string& key, const std::string& value) {
    std::string trimmedKey = TrimProfileText(key);
    std::string trimmedValue = TrimProfileText(value);
    for (ProfileEntry& entry : entries) {
        if (SameProfileName(entry.key, trimmedKey.c_str())) {
            entry.value = trimmedValue;
            return;
        }
    }
    entries.push_back(ProfileEntry{trimmedKey, trimmedValue});
}

int32_t ProfileTextToInt(const std::string* text, int32_t fallback) {
    if (text == nullptr) return fallback;
    size_t i = 0;
    while (i < text->size() && IsBlank((*text)[i])) ++i;
    if (i == text->size()) return fallback;
    bool negative = false;
    if ((*text)[i] == '-') {
        negative = true;
        ++i;
    }
    uint32_t value = 0;
    for (; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9'; ++i) {
        value = value * 10u + static_cast<uint32_t>((*text)[i] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

int32_t ReadProfileSetting(const char* key, int32_t fallback, void* context) {
    const ProfileSection& entries = *static_cast<const ProfileSection*>(context);
    return ProfileTextToInt(FindProfileValue(entries, key), fallback);
}

bool WriteProfileString(const char* path, const char* section, const char* key, const char* value) {
    std::vector<std::string> lines;
    ReadLines(path, lines);  // a missing file is created
    std::string newLine = std::string(key) + "=" + value;

    size_t header = lines.size();
    for (size_t i = 0; i < lines.size() && header == lines.size(); ++i) {
        std::string name;
        if (SectionHeader(lines[i], name) && SameProfileName(name, section)) header = i;
    }
    if (header == lines.size()) {
        if (!lines.empty() && !TrimProfileText(lines.back()).empty()) lines.push_back("");
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(newLine);
    } else {
        // The key's line if the section has it, else a new line after the
        // section's last key.
        size_t insertAt = header + 1;
        bool replaced = false;
        for (size_t i = header + 1; i < lines.size(); ++i) {
            std::string name, lineKey, lineValue;
            if (SectionHeader(lines[i], name)) break;
            if (!KeyLine(lines[i], lineKey, lineValue)) continue;
            if (SameProfileName(lineKey, key)) {
                lines[i] = newLine;
                replaced = true;
                break;
            }
            insertAt = i + 1;
        }
        if (!replaced) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    for (const std::string& line : lines) file << line << "\r\n";
    file.flush();
    return static_cast<bool>(file);
}
