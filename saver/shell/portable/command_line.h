// The saver's command line: which of its modes to run, and the window handle
// that came with the switch. Platform-free so that it is tested natively.
#pragma once
#include <cstdint>

enum class SaverMode {
    FullScreen,      // s
    Preview,         // p or l, then the parent window's handle
    Configure,       // c, optionally ":" and the owner's handle; also no switch at all
    ChangePassword,  // a
    Invalid,         // any other letter: the process ends
};

struct SaverCommand {
    SaverMode mode;
    bool hasWindow;   // a decimal handle followed the switch
    uint32_t window;  // that handle; 0 when absent
    bool ownerGiven;  // Configure only: false when the switch itself was missing
};

// Reads the command line after the program name. The first character other
// than a blank, "-" or "/" is the switch, in either case.
SaverCommand ParseCommandLine(const char* commandLine);
