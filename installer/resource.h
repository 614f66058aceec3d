// Resource and control ids of the installer, shared by the resource script and the code.
#pragma once

#define IDD_INSTALL 103
#define IDI_INSTALLER 107
#define IDI_INSTALLER_SMALL 108
#define IDR_SAVER_IMAGE 129
#define IDB_INSTALLER_PICTURE 130

#define IDC_SET_AS_DEFAULT 1000
#define IDC_TITLE 1001
#define IDC_VISIT_SITE 1002

// The picture's place in the dialog, in dialog units: the bitmap at 96 DPI,
// shown larger at a whole scale where the place grows with the dialog font.
#define PICTURE_LEFT 5
#define PICTURE_TOP 5
#define PICTURE_WIDTH 54
#define PICTURE_HEIGHT 138
