// Process entry of zorbek.scr.
#include "shell/win32/host_library.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    hMainInstance = instance;
    return RunScreenSaver(commandLine);
}
