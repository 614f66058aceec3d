// The two web addresses, set when the program is built.
#pragma once

extern const char GameSiteAddress[];
extern const char ProjectPageAddress[];
