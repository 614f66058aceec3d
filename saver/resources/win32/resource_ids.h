// Resource ids of zorbek.scr, shared by the resource script and the code.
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
