// Where the test prefix's stand-in browser (logurl.exe) records every address
// it is asked to open, one line per address.
#pragma once

#define ADDRESS_LOG_FOLDER "C:\\zorbek-test"
constexpr char AddressLogFolder[] = ADDRESS_LOG_FOLDER;
constexpr char AddressLogPath[] = ADDRESS_LOG_FOLDER "\\urls.log";
