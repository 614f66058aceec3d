// The saver's command-line parser fed arbitrary text (up to the first NUL):
// the mode is the one its first letter names, and a window handle is exactly
// the decimal number that follows the switch.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "shell/portable/command_line.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The handle after the switch letter: blanks, for "c" an optional ":" with
// blanks after it, then decimal digits that fit 32 bits.
bool ExpectedHandle(const std::string& rest, bool colonAllowed, uint32_t& handle) {
    size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    if (colonAllowed && i < rest.size() && rest[i] == ':') {
        ++i;
        while (i < rest.size() && IsBlank(rest[i])) ++i;
    }
    size_t end = rest.find_first_not_of("0123456789", i);
    std::string digits = rest.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (digits.empty()) return false;
    size_t significant = digits.find_first_not_of('0');
    digits = significant == std::string::npos ? "0" : digits.substr(significant);
    if (digits.size() > 10) return false;
    uint64_t value = std::stoull(digits);
    if (value > UINT32_MAX) return false;
    handle = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A C string, as the process receives it; the copy ends where the text
    // does, so a read past the terminator is caught.
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string text = line.substr(0, line.find('\0'));
    const SaverCommand command = ParseCommandLine(text.c_str());

    size_t at = text.find_first_not_of(" \t-/");
    if (at == std::string::npos) {
        FUZZ_CHECK(command.mode == SaverMode::Configure);
        FUZZ_CHECK(!command.ownerGiven && !command.hasWindow && command.window == 0);
        return 0;
    }
    char letter = text[at];
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    const std::string rest = text.substr(at + 1);
    uint32_t handle = 0;
    bool hasHandle = false;
    switch (letter) {
        case 's':
            FUZZ_CHECK(command.mode == SaverMode::FullScreen);
            break;
        case 'p':
        case 'l':
            FUZZ_CHECK(command.mode == SaverMode::Preview);
            hasHandle = ExpectedHandle(rest, false, handle);
            break;
        case 'c':
            FUZZ_CHECK(command.mode == SaverMode::Configure);
            hasHandle = ExpectedHandle(rest, true, handle);
            break;
        case 'a':
            FUZZ_CHECK(command.mode == SaverMode::ChangePassword);
            hasHandle = ExpectedHandle(rest, false, handle);
            break;
        default:
            FUZZ_CHECK(command.mode == SaverMode::Invalid);
            break;
    }
    FUZZ_CHECK(command.ownerGiven == (letter == 'c'));
    FUZZ_CHECK(command.hasWindow == hasHandle);
    FUZZ_CHECK(command.window == (hasHandle ? handle : 0));
    return 0;
}
