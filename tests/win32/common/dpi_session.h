// The tests run once at each display scaling (zorbek_dpi_tests): their own
// main takes the session's DPI as its first argument, after gtest's flags,
// and declares the process DPI-aware, as the executables' manifests do.
//
//   TEST_PROGRAM DPI [gtest flags]
#pragma once

// The DPI the session was started at (96 is 100 %).
extern int SessionDpi;
