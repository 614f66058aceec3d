// How InstallPath is made from what the system directory query reports.
#include "installer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The directory the fake query reports, and what it returns.
std::string ReportedDirectory;
UINT ReportedResult;

UINT WINAPI FakeDirectoryQuery(LPSTR buffer, UINT size) {
    if (ReportedResult != 0 && ReportedResult < size)
        std::memcpy(buffer, ReportedDirectory.c_str(), ReportedResult + 1);
    return ReportedResult;
}

struct PathCase {
    const char* name;
    size_t directoryLength;  // of the reported directory, 0 for none
    UINT result;             // what the query returns
    bool fits;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class InstallPathCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(InstallPathCases, HoldsTheWholePathOrNothing) {
    const PathCase& c = GetParam();
    ReportedDirectory =
        "C:\\" + std::string(c.directoryLength > 3 ? c.directoryLength - 3 : 0, 'd');
    ReportedResult = c.result;
    std::memset(InstallPath, 'z', sizeof InstallPath);
    EXPECT_EQ(FillInstallPath(FakeDirectoryQuery), c.fits);
    if (c.fits)
        EXPECT_EQ(std::string(InstallPath), ReportedDirectory + "\\zorbek.scr");
    else
        EXPECT_STREQ(InstallPath, "") << "a path that does not fit leaves nothing to write to";
}

// The path with its NUL must fit in MAX_PATH (260) bytes: the directory may
// have up to 260 - 11 - 1 = 248 characters.
INSTANTIATE_TEST_SUITE_P(Results, InstallPathCases,
                         ::testing::Values(PathCase{"Usual", 19, 19, true},
                                           PathCase{"LongestThatFits", 248, 248, true},
                                           PathCase{"OneTooLong", 249, 249, false},
                                           PathCase{"BufferTooSmall", 300, 301, false},
                                           PathCase{"QueryFailed", 0, 0, false}),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             return info.param.name;
                         });

}  // namespace
