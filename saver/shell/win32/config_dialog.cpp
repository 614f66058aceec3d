#include "shell/win32/config_dialog.h"

#include <commctrl.h>

#include <initializer_list>

#include "render/portable/addresses.h"
#include "resources/win32/resource_ids.h"
#include "shell/portable/settings_dialog.h"
#include "shell/win32/host_library.h"
#include "shell/win32/hyperlink.h"
#include "shell/win32/settings_file.h"
#include "shell/win32/skin_list.h"
#include "sim/settings.h"

HBITMAP DialogPlayerSheet;

namespace {
const int SpawnMin = 0;
const int SpawnMax = 100;

void SetCount(HWND dialog, int field, int32_t value) {
    SetDlgItemInt(dialog, field, static_cast<UINT>(value), FALSE);
}

// Non-numeric text reads as 0; the next load replaces it by the default.
int32_t ReadCount(HWND dialog, int field) {
    return static_cast<int32_t>(GetDlgItemInt(dialog, field, nullptr, FALSE));
}

void SetSlider(HWND dialog, int slider, int32_t position) {
    // The trackbar clamps to its range, so a negative value shows at the left end.
    SendMessageA(GetDlgItem(dialog, slider), TBM_SETPOS, TRUE, position);
}

int32_t ReadSlider(HWND dialog, int slider) {
    return static_cast<int32_t>(SendMessageA(GetDlgItem(dialog, slider), TBM_GETPOS, 0, 0));
}

void InitDialog(HWND dialog) {
    LoadStrings();
    LoadSettings();
    DialogPlayerSheet = LoadBitmapA(hMainInstance, MAKEINTRESOURCEA(IDB_PLAYER_SHEET));

    SetCount(dialog, IDC_START_PLAYERS, Settings.StartPlayers);
    SetCount(dialog, IDC_SKIN_PLAYERS, Settings.SkinPlayers);
    SetCount(dialog, IDC_MAX_PLAYERS, Settings.MaxPlayers);
    SendMessageA(GetDlgItem(dialog, IDC_DO_RESTART), BM_SETCHECK, Settings.DoRestart, 0);

    // No position on the arrows: they start from the text of their fields.
    for (int arrows : {IDC_START_ARROWS, IDC_SKIN_ARROWS, IDC_MAX_ARROWS})
        SendMessageA(GetDlgItem(dialog, arrows), UDM_SETRANGE32, 1, PlayerLimit);
    for (int slider : {IDC_PLAYER_SPAWN, IDC_BOMB_SPAWN, IDC_WALL_SPAWN})
        SendMessageA(GetDlgItem(dialog, slider), TBM_SETRANGE, TRUE,
                     MAKELPARAM(SpawnMin, SpawnMax));
    SetSlider(dialog, IDC_PLAYER_SPAWN, Settings.PlayerSpawn);
    SetSlider(dialog, IDC_BOMB_SPAWN, Settings.BombSpawn);
    SetSlider(dialog, IDC_WALL_SPAWN, Settings.WallSpawn);

    FillSkinList(GetDlgItem(dialog, IDC_SKIN_LIST));
    MakeHyperlink(GetDlgItem(dialog, IDC_GAME_SITE_LINK), GameSiteAddress);
    SetWindowTextA(GetDlgItem(dialog, IDC_VERSION_LABEL), SettingsDialogVersion);
}

// Takes what the controls show, unvalidated: the next load applies the rules.
void SaveDialog(HWND dialog) {
    Settings.StartPlayers = ReadCount(dialog, IDC_START_PLAYERS);
    Settings.SkinPlayers = ReadCount(dialog, IDC_SKIN_PLAYERS);
    Settings.MaxPlayers = ReadCount(dialog, IDC_MAX_PLAYERS);
    Settings.DoRestart =
        SendMessageA(GetDlgItem(dialog, IDC_DO_RESTART), BM_GETCHECK, 0, 0) == BST_CHECKED;

    HWND skinList = GetDlgItem(dialog, IDC_SKIN_LIST);
    uint32_t skinSelect = 0;
    for (int skin = 0; skin < SkinTotal; ++skin) {
        LRESULT state = SendMessageA(skinList, LVM_GETITEMSTATE, skin, LVIS_STATEIMAGEMASK);
        // Anything but the empty box counts as ticked.
        if ((state >> 12) != 1) skinSelect |= 1u << skin;
    }
    Settings.SkinSelect = skinSelect;

    Settings.PlayerSpawn = ReadSlider(dialog, IDC_PLAYER_SPAWN);
    Settings.BombSpawn = ReadSlider(dialog, IDC_BOMB_SPAWN);
    Settings.WallSpawn = ReadSlider(dialog, IDC_WALL_SPAWN);
    SaveSettings();
}

// Shows the defaults for this screen; Settings and the file stay as they are.
void ShowDefaults(HWND dialog) {
    const SettingsRecord defaults = DefaultSettings(Settings.BasePlayers);
    SetCount(dialog, IDC_START_PLAYERS, defaults.StartPlayers);
    SetCount(dialog, IDC_SKIN_PLAYERS, defaults.SkinPlayers);
    SetCount(dialog, IDC_MAX_PLAYERS, defaults.MaxPlayers);
    SendMessageA(GetDlgItem(dialog, IDC_DO_RESTART), BM_SETCHECK, defaults.DoRestart, 0);
    SetSlider(dialog, IDC_PLAYER_SPAWN, defaults.PlayerSpawn);
    SetSlider(dialog, IDC_BOMB_SPAWN, defaults.BombSpawn);
    SetSlider(dialog, IDC_WALL_SPAWN, defaults.WallSpawn);
    HWND skinList = GetDlgItem(dialog, IDC_SKIN_LIST);
    for (int skin = 0; skin < SkinTotal; ++skin)
        SetSkinBox(skinList, skin, (defaults.SkinSelect >> skin) & 1u);
}
}  // namespace

BOOL WINAPI RegisterDialogClasses(HANDLE) {
    // The template uses the list view, up-down and trackbar classes of the
    // common controls, which must be registered before the dialog is created.
    INITCOMMONCONTROLSEX classes = {sizeof classes,
                                    ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    return TRUE;
}

BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            InitDialog(dialog);
            return TRUE;  // focus to the first tab stop, the skin list
        case WM_COMMAND:
            // Compared as a whole: a button click has notification code 0.
            switch (wParam) {
                case IDOK:
                    SaveDialog(dialog);
                    EndDialog(dialog, 1);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, 0);
                    return TRUE;
                case IDC_DEFAULT:
                    ShowDefaults(dialog);
                    return FALSE;
            }
            return FALSE;
        case WM_CTLCOLORSTATIC: {
            // A link picks its own text colour; other statics get the usual colours.
            HWND control = reinterpret_cast<HWND>(lParam);
            if (!GetWindowLongA(control, GWL_USERDATA)) return FALSE;
            return static_cast<BOOL>(SendMessageA(control, WM_CTLCOLORSTATIC, wParam, 0));
        }
        case WM_DESTROY:
            if (DialogPlayerSheet) {
                DeleteObject(DialogPlayerSheet);
                DialogPlayerSheet = nullptr;
            }
            return FALSE;
    }
    return FALSE;
}
