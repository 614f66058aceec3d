// A static text that acts as a web link: hand pointer, red while hovered,
// blue otherwise, opens its text when clicked.
#pragma once
#include <windows.h>

void MakeHyperlink(HWND control, const char* text);

// Window procedure of every link. The parent dialog must forward
// WM_CTLCOLORSTATIC of a link to it (device context in wParam).
LRESULT CALLBACK HyperlinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
