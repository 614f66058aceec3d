// Stand-in web browser of the test prefix: appends the address it was asked to
// open to the address log (address_log.h), one line per address.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "address_log.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    // The shell passes the address quoted; strip one pair of quotes.
    char address[4096];
    const char* text = commandLine;
    while (*text == ' ') ++text;
    size_t length = std::strlen(text);
    if (length >= 2 && text[0] == '"' && text[length - 1] == '"') {
        ++text;
        length -= 2;
    }
    if (length >= sizeof address) length = sizeof address - 1;
    std::memcpy(address, text, length);
    address[length] = '\0';

    CreateDirectoryA(AddressLogFolder, nullptr);
    FILE* log = std::fopen(AddressLogPath, "ab");
    if (!log) return 1;
    std::fprintf(log, "%s\n", address);
    std::fclose(log);
    return 0;
}
