// State and operations shared by the installer's flow and its dialog.
#pragma once

#include <windows.h>

extern HICON BigIcon;
extern HICON SmallIcon;
// Where the saver is written and what the registry names: the system directory
// followed by "\zorbek.scr", or empty when that path could not be made.
extern char InstallPath[MAX_PATH];
extern BYTE SetAsDefault;
extern BYTE VisitSite;

using DirectoryQuery = UINT(WINAPI*)(LPSTR buffer, UINT size);

// The system directory query whose result names the file a 64-bit process
// finds too: under WOW64 the writes of this 32-bit process land in the WOW64
// system directory, so that directory is named instead of System32.
DirectoryQuery SystemDirectoryQuery();

// Fills InstallPath from the directory that queryDirectory reports; on failure,
// or when the path would not fit, leaves it empty and returns false.
bool FillInstallPath(DirectoryQuery queryDirectory);

// Writes the saver image (resource "USER" 129) to InstallPath; true only when
// the whole image was written.
bool WriteSaverFile();

INT_PTR CALLBACK InstallDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
