// The configuration dialog (DLG_SCRNSAVECONFIGURE): edits the Settings and
// writes them back on OK. Its dialog procedure and RegisterDialogClasses are
// the host library's callbacks, declared in host_library.h.
#pragma once
#include <windows.h>

// The dialog's own copy of the player sheet, for the skin icons; alive from
// WM_INITDIALOG to WM_DESTROY.
extern HBITMAP DialogPlayerSheet;
