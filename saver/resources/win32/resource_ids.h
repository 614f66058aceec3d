// Resource ids of zorbek.scr, the one home of each: included by the resource
// scripts and by the code that loads the resources.
#pragma once

#define IDB_PLAYER_SHEET 132
#define IDB_BOMB_SHEET 133
#define IDB_ICON_STRIP 134
#define IDB_WALL_SHEET 136
#define IDB_FLAME_SHEET 137
#define IDB_PREVIEW_PICTURE 139

#define IDS_SAVER_NAME 1  // the saver's name in the system's list
#define IDS_SETTINGS_FILE 1001
#define IDS_SETTINGS_SECTION 1007

// The settings dialog, which the host library opens in configuration mode.
#define DLG_SCRNSAVECONFIGURE 2003

// Its controls.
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
