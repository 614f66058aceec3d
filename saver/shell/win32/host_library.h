// The screen-saver host library: process entry, command line, saver window
// class and message loop. The saver supplies the three callbacks below and
// reads the two globals.
#pragma once
#include <windows.h>

extern HINSTANCE hMainInstance;  // set first at start-up
extern BOOL fChildPreview;       // nonzero in preview mode, valid from WM_CREATE on

// Supplied by the saver: ScreenSaverProc by saver_window.cpp, the dialog's
// two by config_dialog.cpp.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI RegisterDialogClasses(HANDLE instance);

// Default processing of the saver window: ends a full-screen saver on input.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Entry points of the library itself. RunScreenSaver is the whole process
// after the instance is known: it picks the mode from the command line, runs
// it and returns the exit code. CreatePreviewWindow makes the preview child of
// `parent`, filling its client area (also used to host a preview in-process).
int RunScreenSaver(const char* commandLine);
HWND CreatePreviewWindow(HWND parent);
