#include "profile_writer.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "shell/portable/settings_portable.h"

namespace {

typedef std::vector<std::string> Lines;

// The file's lines, ended by CR LF or LF as the tests write them; none when
// there is no file yet.
Lines ReadLines(const char* path) {
    std::ifstream file(path, std::ios::binary);
    Lines lines;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool WriteLines(const char* path, const Lines& lines) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    for (const std::string& line : lines) file << line << "\r\n";
    file.flush();
    return static_cast<bool>(file);
}

// The name of the section a "[name]" line opens (up to its last "]"); none
// for any other line.
std::optional<std::string> HeaderName(const std::string& line) {
    const std::string text = TrimProfileText(line);
    const size_t close = text.rfind(']');
    if (text.empty() || text[0] != '[' || close == std::string::npos) return std::nullopt;
    return TrimProfileText(text.substr(1, close - 1));
}

// The key of a "key=value" line; empty for blank lines and comments.
std::string KeyOf(const std::string& line) {
    const std::string text = TrimProfileText(line);
    if (text.empty() || text[0] == ';') return std::string();
    return TrimProfileText(text.substr(0, text.find('=')));
}

Lines::iterator FindSection(Lines& lines, const char* section) {
    for (auto at = lines.begin(); at != lines.end(); ++at) {
        const std::optional<std::string> name = HeaderName(*at);
        if (name && SameProfileName(*name, section)) return at;
    }
    return lines.end();
}

// Replaces the key's line in the section that starts after `header`, or adds
// one after the section's last key.
void PutKeyLine(Lines& lines, Lines::iterator header, const char* key, const std::string& line) {
    auto insertAt = header + 1;
    for (auto at = header + 1; at != lines.end() && !HeaderName(*at); ++at) {
        const std::string atKey = KeyOf(*at);
        if (atKey.empty()) continue;
        if (SameProfileName(atKey, key)) {
            *at = line;
            return;
        }
        insertAt = at + 1;
    }
    lines.insert(insertAt, line);
}

}  // namespace

bool WriteProfileString(const char* path, const char* section, const char* key, const char* value) {
    Lines lines = ReadLines(path);
    const std::string keyLine = std::string(key) + "=" + value;
    const auto header = FindSection(lines, section);
    if (header != lines.end()) {
        PutKeyLine(lines, header, key, keyLine);
    } else {
        // A new section at the end, a blank line before it.
        if (!lines.empty() && !TrimProfileText(lines.back()).empty()) lines.push_back("");
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(keyLine);
    }
    return WriteLines(path, lines);
}
