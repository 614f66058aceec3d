/*
 * Turns the switch text into a mode and, where one follows, a window handle. ParseCommandLine
 * skips blanks and switch marks, takes a single letter and lets ReadHandle look for a number
 * behind it; a number that cannot be read only leaves `hasWindow` false and does not change the
 * mode.
 */
#include "shell/portable/command_line.h"

namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '-' || c == '/'; }

// A decimal handle after optional blanks (and ":" for the configuration switch).
// Window handles are 32-bit values; a longer number is no handle at all.
bool ReadHandle(const char* text, bool allowColon, uint32_t* handle) {
    while (*text == ' ' || *text == '\t') ++text;
    // Blanks may stand on both sides of the colon, so "c : 123" gives 123.
    if (allowColon && *text == ':') {
        ++text;
        while (*text == ' ' || *text == '\t') ++text;
    }
    if (*text < '0' || *text > '9') return false;
    uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<uint64_t>(*text - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the number is.
        if (value > UINT32_MAX) return false;
    }
    *handle = static_cast<uint32_t>(value);
    // Whatever follows the digits is ignored: "12ab" reads as 12.
    return true;
}

}  // namespace

SaverCommand ParseCommandLine(const char* commandLine) {
    SaverCommand command{SaverMode::Configure, false, 0, false};
    const char* text = commandLine ? commandLine : "";
    while (IsSkipped(*text)) ++text;
    // No switch at all means Configure with `ownerGiven` false, which sets it apart from an
    // explicit "c".
    if (*text == '\0') return command;

    // Only the first letter counts, so "/screen" is the same as "/s".
    char letter = *text++;
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    switch (letter) {
        case 's':
            command.mode = SaverMode::FullScreen;
            break;
        case 'p':
        case 'l':
            command.mode = SaverMode::Preview;
            command.hasWindow = ReadHandle(text, false, &command.window);
            break;
        case 'c':
            command.mode = SaverMode::Configure;
            command.ownerGiven = true;
            command.hasWindow = ReadHandle(text, true, &command.window);
            break;
        case 'a':
            command.mode = SaverMode::ChangePassword;
            command.hasWindow = ReadHandle(text, false, &command.window);
            break;
        default:
            command.mode = SaverMode::Invalid;
            break;
    }
    if (!command.hasWindow) command.window = 0;
    return command;
}
