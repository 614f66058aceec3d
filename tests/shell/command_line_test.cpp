/*
 * Runs ParseCommandLine over a table of command lines and compares the mode, handle and flags it
 * returns with those in the row. One loop serves the table, and the null line has a test of its
 * own. The calls share no state, so rows can be added in any order.
 */
#include "shell/portable/command_line.h"

#include <gtest/gtest.h>

namespace {

struct CommandCase {
    const char* line;
    SaverMode mode;
    bool hasWindow;
    // Compared even when hasWindow is false, so a row without a handle also demands 0 here.
    uint32_t window;
    // Follows the c switch and not the handle: "/C" expects true without a window, while an empty
    // line also gives Configure but expects false.
    bool ownerGiven;
};

// A handle of 4294967296 must be refused, not wrapped. Wrapping would leave 0 in window as well,
// so it is hasWindow being false that tells the two apart.
const CommandCase Cases[] = {
    // The switch: either case, blanks, "-" and "/" before it skipped.
    {"/s", SaverMode::FullScreen, false, 0, false},
    {"/S", SaverMode::FullScreen, false, 0, false},
    {"  -s", SaverMode::FullScreen, false, 0, false},
    {"--/ \tS extra words", SaverMode::FullScreen, false, 0, false},
    // Preview: p or l, then the parent's decimal handle.
    {"/p 1234", SaverMode::Preview, true, 1234, false},
    {"/P 1234", SaverMode::Preview, true, 1234, false},
    {"/l 65570", SaverMode::Preview, true, 65570, false},
    {"-p\t42", SaverMode::Preview, true, 42, false},
    {"/p4294967295", SaverMode::Preview, true, 4294967295u, false},
    {"/p", SaverMode::Preview, false, 0, false},
    {"/p abc", SaverMode::Preview, false, 0, false},
    {"/p 4294967296", SaverMode::Preview, false, 0, false},  // no 32-bit handle
    {"/p 99999999999999999999999", SaverMode::Preview, false, 0, false},
    // Configuration: "c:HWND", "c HWND", no handle, and no switch at all.
    {"/c:5678", SaverMode::Configure, true, 5678, true},
    {"/c 5678", SaverMode::Configure, true, 5678, true},
    {"/C", SaverMode::Configure, false, 0, true},
    {"/c:", SaverMode::Configure, false, 0, true},
    {"", SaverMode::Configure, false, 0, false},
    {"  / - ", SaverMode::Configure, false, 0, false},
    // Password change and everything else.
    {"/a 77", SaverMode::ChangePassword, true, 77, false},
    {"/x", SaverMode::Invalid, false, 0, false},
    {"1234", SaverMode::Invalid, false, 0, false},
    {":s", SaverMode::Invalid, false, 0, false},
};

TEST(CommandLine, SelectsModeAndHandle) {
    for (const CommandCase& c : Cases) {
        SCOPED_TRACE(c.line);
        SaverCommand command = ParseCommandLine(c.line);
        EXPECT_EQ(command.mode, c.mode);
        EXPECT_EQ(command.hasWindow, c.hasWindow);
        EXPECT_EQ(command.window, c.window);
        EXPECT_EQ(command.ownerGiven, c.ownerGiven);
    }
}

TEST(CommandLine, NullLineOpensConfigurationWithoutOwner) {
    SaverCommand command = ParseCommandLine(nullptr);
    EXPECT_EQ(command.mode, SaverMode::Configure);
    EXPECT_FALSE(command.ownerGiven);
}

}  // namespace
