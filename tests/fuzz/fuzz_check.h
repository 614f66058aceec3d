// What a harness asserts: a failed check names itself and aborts, which
// libFuzzer reports as a crash and saves the input that caused it. Also how
// the harnesses of words read their input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// The input split at NULs into words, at most `mostWords` + 1 of them.
inline std::vector<std::string> WordsOf(const uint8_t* data, size_t size, size_t mostWords) {
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size && words.size() <= mostWords; ++i) {
        if (data[i] == '\0')
            words.emplace_back();
        else
            words.back().push_back(static_cast<char>(data[i]));
    }
    return words;
}
