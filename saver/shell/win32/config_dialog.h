// The configuration dialog (template 2003): edits the Settings and writes them
// back on OK. Included by the resource script too, for the control ids.
#pragma once

#define IDC_SKIN_LIST 1022
#define IDC_START_PLAYERS 1000
#define IDC_START_ARROWS 1017
#define IDC_SKIN_PLAYERS 1004
#define IDC_SKIN_ARROWS 1019
#define IDC_MAX_PLAYERS 1003
#define IDC_MAX_ARROWS 1016
#define IDC_DO_RESTART 1038
#define IDC_PLAYER_SPAWN 1013
#define IDC_BOMB_SPAWN 1020
#define IDC_WALL_SPAWN 1021
#define IDC_GAME_SITE_LINK 1037
#define IDC_DEFAULT 1032
#define IDC_VERSION_LABEL 1040

#ifndef RC_INVOKED
#include <windows.h>

// The dialog's own copy of the player sheet, for the skin icons; alive from
// WM_INITDIALOG to WM_DESTROY.
extern HBITMAP DialogPlayerSheet;
#endif
