// The web page's query parameters fed arbitrary pairs: the input split at
// NULs is name, value, name, value, ... as the browser decodes a query, and a
// stored text for each setting key after a second NUL run. Whatever they
// hold, the page takes each parameter or names it in a notice, and the
// settings it fills follow the settings rules, the same as the options the
// parameters gave would make them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "settings_invariants.h"
#include "shell/portable/page_parameters.h"

namespace {

constexpr size_t MostWords = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> words = WordsOf(data, size, MostWords);
    PageParameters page;
    for (size_t i = 0; i + 1 < words.size(); i += 2) {
        const size_t before = page.notices.size();
        ReadPageParameter(page, words[i], words[i + 1]);
        // At most one notice a parameter, and it names the parameter.
        FUZZ_CHECK(page.notices.size() <= before + 1);
        if (page.notices.size() > before)
            FUZZ_CHECK(page.notices.back().compare(0, words[i].size() + 2, words[i] + ": ") == 0);
    }

    // The settings from the parameters alone follow the rules ...
    LoggedReader reader{ReadGivenSetting, &page.options, {}};
    FillAndCheckSettings(800, 600, reader);
    const SettingsRecord fromOptions = Settings;
    // ... and the page fills the same with nothing stored.
    const std::string* nothingStored[StoredSettingCount] = {};
    FillPageSettings(page, nothingStored, 800, 600);
    int32_t filled[StoredSettingCount], expected[StoredSettingCount];
    SettingValuesInKeyOrder(Settings, filled);
    SettingValuesInKeyOrder(fromOptions, expected);
    for (int i = 0; i < StoredSettingCount; ++i) FUZZ_CHECK(filled[i] == expected[i]);
    return 0;
}
