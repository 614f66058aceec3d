// The Linux program's options fed arbitrary words: the input split at NULs is
// the command line after the program's name. Whatever it holds, the parser
// either refuses it with a message or gives options whose settings follow the
// settings rules; and the first word read as the value of -window-id and of
// -start-players is exactly the number the usage's rule makes of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "settings_invariants.h"
#include "shell/portable/program_options.h"

namespace {

constexpr size_t MostWords = 64;

// The number the usage describes, by a reading of its own: an optional
// minus, then decimal digits or 0x and hex digits, nothing else. `magnitude`
// saturates above 32 bits.
bool ExpectedNumber(const std::string& text, bool& negative, uint64_t& magnitude) {
    size_t at = 0;
    negative = at < text.size() && text[at] == '-';
    if (negative) ++at;
    uint64_t base = 10;
    std::string digits = "0123456789";
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
        base = 16;
        digits = "0123456789abcdefABCDEF";
        at += 2;
    }
    if (at == text.size() || text.find_first_not_of(digits, at) != std::string::npos) return false;
    magnitude = 0;
    for (; at < text.size(); ++at) {
        const uint64_t digit =
            std::string("0123456789abcdef")
                .find(static_cast<char>(text[at] >= 'A' && text[at] <= 'F' ? text[at] - 'A' + 'a'
                                                                           : text[at]));
        magnitude = magnitude * base + digit;
        if (magnitude > UINT32_MAX) magnitude = uint64_t{UINT32_MAX} + 1;
    }
    return true;
}

bool ParseWords(std::vector<std::string> words, ProgramOptions& options, std::string& error) {
    words.insert(words.begin(), "zorbek");
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

void CheckFirstWordAsNumber(const std::string& word) {
    bool negative = false;
    uint64_t magnitude = 0;
    const bool number = ExpectedNumber(word, negative, magnitude);
    ProgramOptions options;
    std::string error;
    const bool id = ParseWords({"-window-id", word}, options, error);
    const bool idExpected = number && (!negative || magnitude == 0) && magnitude <= UINT32_MAX;
    FUZZ_CHECK(id == idExpected);
    if (id) FUZZ_CHECK(options.windowId == magnitude);
    if (!id) FUZZ_CHECK(error.find("option -window-id: \"") == 0);
    if (number && magnitude > UINT32_MAX && !negative)
        FUZZ_CHECK(error.find("too large") != std::string::npos);

    const bool count = ParseWords({"-start-players", word}, options, error);
    FUZZ_CHECK(count == number);
    if (!count) return;
    const int64_t clamped =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    const int64_t expected = clamped > INT32_MAX   ? INT32_MAX
                             : clamped < INT32_MIN ? INT32_MIN
                                                   : clamped;
    FUZZ_CHECK(options.settingValue[0] == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> words = WordsOf(data, size, MostWords);
    CheckFirstWordAsNumber(words.front());

    ProgramOptions options;
    std::string error;
    if (!ParseWords(words, options, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(error.empty());
    LoggedReader reader{ReadGivenSetting, &options, {}};
    FillAndCheckSettings(800, 600, reader);
    return 0;
}
