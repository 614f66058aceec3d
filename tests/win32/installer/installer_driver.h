// Shared by the installer driver's test files.
#pragma once

#include <string>

// Windows paths of the installer under test and of the saver it was built from.
extern std::string SetupPath;
extern std::string SaverPath;
