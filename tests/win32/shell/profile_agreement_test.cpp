// The portable settings reader against the platform's private-profile
// functions on hostile files: every file is written as bytes, then read both
// ways, and every key must give the same integer and the same text. Windows
// only (it calls the platform's reader); run under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "shell/portable/settings_portable.h"

namespace {

using namespace std::string_literals;

// Writes each file of the table to the temporary directory, reads it with the portable reader and
// with the platform's functions, and compares the two for every probed key. The platform's answer
// is the expected value, so the table holds no results and a new case needs only a name and its
// bytes. A key that appears in a file but not in ProbedKeys is not compared.
const char Section[] = "ScreenSaver.Zorbek";
// Nothing in the files reads as this, so a fallback shows.
const int32_t Fallback = -424242;
const char FallbackText[] = "<fallback>";

// The keys every file is probed for: the eight settings and a few that the
// files use to show how lines are split.
const char* const ProbedKeys[] = {
    "StartPlayers", "SkinPlayers", "MaxPlayers", "DoRestart",     "SkinSelect",
    "PlayerSpawn",  "BombSpawn",   "WallSpawn",  "Start Players", "Missing",
};

// Works on code units and adds no byte order mark; callers put one in front where the case needs
// it. '[' becomes 5B 00, or 00 5B when big-endian. A character beyond 16 bits is already two units
// in the text: U+1F600 is D83D DE00 and comes out little-endian as 3D D8 00 DE.
std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xff);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// A macro rather than a constant, because the same literal is needed in two character types: an
// empty u"" placed before it turns the whole joined literal into UTF-16.
#define PLAIN_TEXT                                                                                 \
    "[ScreenSaver.Zorbek]\r\nStartPlayers=42\r\nSkinSelect=7\r\nPlayerSpawn=-3\r\nBombSpawn=  12 " \
    " \r\n"
// Plain and Plain16 must stay above HostileFiles, which copies them while it is being initialised;
// within one source file, such initialisers run in the order of definition.
const std::string Plain = PLAIN_TEXT;
const std::u16string Plain16 = u"" PLAIN_TEXT;

// The bytes are a std::string so that they can include zeros. The name serves both as the test's
// name and as part of the file's name, so it must be unique and keep to letters, digits and
// underscores.
struct HostileFile {
    const char* name;
    std::string bytes;
};

// Two habits of these literals must be kept. A literal is broken after an escape when the next
// character could be read as part of it: "\xa0" followed directly by 42 would be one oversized
// escape. Texts with a zero inside carry the s suffix, without which they would end at that zero.
// The numbers sit around the 32-bit limits: 4294967295 is the largest unsigned value, 4294967296
// leaves 0 in the low 32 bits, -4294967297 leaves -1, and 2147483648 is one past the largest
// signed value.
const HostileFile HostileFiles[] = {
    {"plain", Plain},
    {"negative_and_huge",
     "[ScreenSaver.Zorbek]\nStartPlayers=-5\nSkinPlayers=4294967295\nMaxPlayers=4294967296\n"
     "DoRestart=99999999999\nSkinSelect=-4294967297\nPlayerSpawn=2147483648\n"},
    {"long_numbers",
     "[ScreenSaver.Zorbek]\n"
     "StartPlayers=12345678901234567890123456789\n"  // 29 digits
     "SkinPlayers=123456789012345678901234567890\n"  // 30
     "MaxPlayers=1234567890123456789012345678901\n"  // 31
     "DoRestart=0000000000000000000000000000001\n"   // 31, value 1
     "SkinSelect=000000000000000000000000000007\n"   // 30, value 7
     "PlayerSpawn=-00000000000000000000000000009\n"  // sign and 29
     "BombSpawn=1234567890123456789012345678901234567890123456789012345678901234567890\n"
     "WallSpawn=   00000000000000000000000000000000000012\n"},
    {"letters_and_empties",
     "[ScreenSaver.Zorbek]\nStartPlayers=\nSkinPlayers=   \nMaxPlayers=abc\nDoRestart=12abc\n"
     "SkinSelect=x5\nPlayerSpawn=1 2\nBombSpawn=\t7\t\nWallSpawn=.5\n"},
    {"signs_and_prefixes",
     "[ScreenSaver.Zorbek]\nStartPlayers=+5\nSkinPlayers=0x1F\nMaxPlayers=-0x10\n"
     "DoRestart=0o17\nSkinSelect=0b101\nPlayerSpawn=- 5\nBombSpawn=--5\nWallSpawn=+-5\n"},
    {"quotes",
     "[ScreenSaver.Zorbek]\nStartPlayers=\"42\"\nSkinPlayers='7'\nMaxPlayers=\"9\n"
     "DoRestart=\"\"\nSkinSelect=\" 11 \"\nPlayerSpawn=\"3'\n"},
    {"long_lines", std::string(70000, 'x') + "\n[ScreenSaver.Zorbek]\nStartPlayers=" +
                       std::string(5000, '7') + "\nSkinPlayers=" + std::string(40000, ' ') + "8\n" +
                       std::string(3000, 'k') + "=1\nMaxPlayers=33\n"},
    {"binary_bytes",
     "\x01\x02\xff\xfe\x80[ScreenSaver.Zorbek]\n\x81\x8d\x8f\x90\x9d\n[ScreenSaver.Zorbek]\n"
     "StartPlayers=5\x7f\x80\n\x1aSkinPlayers=6\nMaxPlayers=\x96\x31\n\tDoRestart=\x02"
     "1\n"s},
    {"missing_section", "[Other]\nStartPlayers=5\n[ScreenSaver.Zorbekk]\nSkinPlayers=6\n"},
    {"utf8_bom", "\xef\xbb\xbf" + Plain},
    {"utf8_bom_not_first", "\n\xef\xbb\xbf" + Plain},
    {"utf16le_bom", "\xff\xfe" + Utf16(Plain16, false)},
    {"utf16le_no_bom", Utf16(Plain16, false)},
    {"utf16be_bom", "\xfe\xff" + Utf16(Plain16, true)},
    {"nul_in_section_name",
     "[ScreenSaver.Zorbek"
     "\0"
     "junk]\nStartPlayers=5\n[ScreenSaver"
     "\0"
     ".Zorbek]\nSkinPlayers=6\n"s},
    {"nul_in_key_and_value",
     "[ScreenSaver.Zorbek]\nStartPlayers"
     "\0"
     "x=5\nSkinPlayers=4"
     "\0"
     "5\nMaxPlayers=7\nWallSpawn\t"
     "\0"
     "x=3\nBombSpawn=\"8"
     "\0"
     "\"\n"s},
    {"duplicates",
     "[ScreenSaver.Zorbek]\nStartPlayers=1\nStartPlayers=2\n[Other]\nSkinPlayers=3\n"
     "[screensaver.zorbek]\nSkinPlayers=4\nStartPlayers=5\n"},
    {"line_endings", "[ScreenSaver.Zorbek]\rStartPlayers=1\rSkinPlayers=2\n\rMaxPlayers=3\r\n"},
    {"header_variants",
     "[ScreenSaver.Zorbek\nStartPlayers=1\n[ ScreenSaver.Zorbek ] trailing\nSkinPlayers=2\n"
     "[ScreenSaver.Zorbek]MaxPlayers=3\nDoRestart=0\n [ScreenSaver.Zorbek]]\nSkinSelect=9\n"},
    {"comments_and_odd_keys",
     "[ScreenSaver.Zorbek]\n;StartPlayers=3\n#SkinPlayers=3\n  ;MaxPlayers=3\nStart Players=4\n"
     "DoRestart ==5\n=6\n\tSkinSelect\t=\t7\t\nPlayerSpawn\nBombSpawn=8=9\n"},
    {"brackets", "[ScreenSaver.Zorbek]]\nStartPlayers=1\n[ScreenSaver.Zorbek]\nSkinPlayers=2\n"},
    {"prefix_cases",
     "[ScreenSaver.Zorbek]\nStartPlayers=0X1F\nSkinPlayers=0B1\nMaxPlayers=0O7\nDoRestart=0x\n"
     "SkinSelect=0xg\nPlayerSpawn=0x1FFFFFFFF\nBombSpawn=0b102\nWallSpawn=0o19\n"},
    {"odd_blanks",
     "[ScreenSaver.Zorbek]\nStartPlayers=\xa0"
     "42\xa0\nSkinPlayers=\x85"
     "42\n"
     "MaxPlayers=\x1a"
     "7\x1a\nDoRestart=\x01 1\nSkinSelect='\nPlayerSpawn=\"\n"
     "BombSpawn=\x1f"
     "9\nWallSpawn=\"\x02\"\n"},
    {"utf8_bom_text",
     "\xef\xbb\xbf[ScreenSaver.Zorbek]\nStartPlayers=\xc2\xa0"
     "42\nSkinPlayers=\xe4\xb8\xad"
     "12\n"
     "MaxPlayers=caf\xc3\xa9\nDoRestart=\xe2\x82\xac\nSkinSelect=\xff"
     "3\n"
     "WallSpawn=\xf0\x9f\x98\x80"
     "4\n"},
    {"utf16_text", "\xff\xfe" + Utf16(u"[ScreenSaver.Zorbek]\nStartPlayers=\u4e2d"
                                      "42\u2603\nSkinPlayers=caf\u00e9\n"
                                      u"MaxPlayers=\u20ac\nDoRestart=\U0001F600"
                                      "5\nSkinSelect=\u00a0"
                                      "6\n",
                                      false)},
    {"keyless_line", "[ScreenSaver.Zorbek]\nStartPlayers\nStartPlayers=5\nSkinPlayers\n"},
    {"no_final_newline", "[ScreenSaver.Zorbek]\nStartPlayers=17"},
    {"empty", ""},
};

// Writes the bytes as a file of their own name in the temporary directory.
std::string WriteHostileFile(const HostileFile& file) {
    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    // GetTempPathA ends its result with a backslash, so the name follows directly.
    std::string path = std::string(directory) + "zorbek_hostile_" + file.name + ".ini";
    // Binary mode keeps the bytes as given; text mode would turn each \n into \r\n and spoil the
    // line-ending cases. Truncation clears a longer file left by an earlier run.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    // Closed before the platform is asked, since until then bytes may still sit in the stream's
    // buffer.
    out.close();
    // The platform caches profile files: drop what it may hold of this one.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
    return path;
}

class HostileProfile : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileProfile, PortableReaderAgreesWithThePlatform) {
    const HostileFile& file = GetParam();
    std::string path = WriteHostileFile(file);
    ProfileSection entries;
    // Success is expected even for the empty file and for the one without the section; there the
    // keys are simply not found and the fallbacks must agree.
    ASSERT_TRUE(ReadProfileSection(path.c_str(), Section, entries));
    // Roomy enough for the longest values in the table, 5000 digits and a run of 40000 blanks, so
    // the platform never cuts its answer short.
    std::vector<char> text(100000);
    for (const char* key : ProbedKeys) {
        SCOPED_TRACE(key);
        // The platform's function returns an unsigned number: the fallback -424242 comes back as
        // 4294543054, and the cast restores its sign before the comparison.
        int32_t platformInt =
            static_cast<int32_t>(GetPrivateProfileIntA(Section, key, Fallback, path.c_str()));
        EXPECT_EQ(ReadProfileSetting(key, Fallback, &entries), platformInt);

        GetPrivateProfileStringA(Section, key, FallbackText, text.data(),
                                 static_cast<DWORD>(text.size()), path.c_str());
        const std::string* value = FindProfileValue(entries, key);
        // A null pointer means the key is missing and stands for the fallback text, while a key
        // with nothing after the equals sign must give an empty text. The platform's answer ends
        // at its first zero, but the portable value is compared in full, so a zero left inside it
        // would show as a difference.
        EXPECT_EQ(value ? *value : std::string(FallbackText), std::string(text.data()));
    }
    DeleteFileA(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, HostileProfile, ::testing::ValuesIn(HostileFiles),
                         [](const ::testing::TestParamInfo<HostileFile>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
