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
// the whole image was written. The image goes to a temporary file next to the
// target first, which replaces the target only once complete, so a failure
// leaves any older saver in place and no partial or temporary file.
bool WriteSaverFile();

// The elevated second instance's command line: with this as its first argument
// the installer only writes the saver it carries to InstallPath and tells by
// its exit code whether it did. It takes nothing else from the command line, so
// whoever starts it elevated cannot make it write anywhere else.
extern const char WriteSaverSwitch[];
const DWORD SaverWrittenExitCode = 0;
const DWORD SaverNotWrittenExitCode = 1;

INT_PTR CALLBACK InstallDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
