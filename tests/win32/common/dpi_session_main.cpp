/*
 * Runs the tests once gtest has removed its flags, leaving the DPI as argv[1].
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "dpi_session.h"

int SessionDpi = 0;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) return 2;
    SessionDpi = std::atoi(argv[1]);
    SetProcessDPIAware();
    return RUN_ALL_TESTS();
}
