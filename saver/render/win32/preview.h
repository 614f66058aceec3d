// The still picture of the Display Properties preview, centred on black.
#pragma once
#include <windows.h>

void RenderPreview(HWND window, HDC dc);
