#include "shell/win32/skin_list.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "render/portable/display_scale.h"
#include "render/portable/skin_icon.h"
#include "render/win32/gdi_holders.h"
#include "render/win32/screen_dpi.h"
#include "shell/win32/config_dialog.h"
#include "sim/settings.h"

namespace {
const COLORREF SheetKeyColour = RGB(255, 0, 255);
// State images of a check-box list view: 1 the empty box, 2 the ticked one.
const UINT UncheckedBox = 1;
const UINT CheckedBox = 2;

// The box of a check box at 96 DPI, and the room around it in its image, so
// that boxes neither touch the list's border nor each other.
const int CheckBoxSize = 13;
const int CheckBoxMargin = 2;
const int RowGap = 2;  // between rows, besides their images

// The check boxes' images at the screen's DPI, for the state images 1 (the
// empty box) and 2 (the ticked one), which are the list's first and second.
HIMAGELIST MakeCheckBoxes(int side, int dpi) {
    HIMAGELIST images = ImageList_Create(side, side, ILC_COLOR32, 2, 0);
    WindowDC screen(nullptr);
    MemoryDC target(screen.get());
    const int margin = MulDiv(CheckBoxMargin, dpi, BaseDpi);
    const RECT square = {0, 0, side, side};
    const RECT box = {margin, margin, side - margin, side - margin};
    for (UINT state : {UncheckedBox, CheckedBox}) {
        GdiObject<HBITMAP> image(CreateCompatibleBitmap(screen.get(), side, side));
        {
            Selection drawn(target.get(), image.get());
            FillRect(target.get(), &square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            RECT frame = box;
            DrawFrameControl(target.get(), &frame, DFC_BUTTON,
                             DFCS_BUTTONCHECK | (state == CheckedBox ? DFCS_CHECKED : 0));
        }
        ImageList_Add(images, image.get(), nullptr);
    }
    return images;
}

// Each icon is the skin's standing front sprite over a white square, so the
// magenta key shows as white in the list; pixel art at a whole `scale`.
HIMAGELIST MakeSkinIcons(int scale) {
    const int size = SkinIconSize * scale;
    HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR32, SkinTotal, 0);
    WindowDC screen(nullptr);
    MemoryDC source(screen.get());
    MemoryDC target(screen.get());
    Selection sheet(source.get(), DialogPlayerSheet);
    RECT square = {0, 0, size, size};
    for (int skin = 0; skin < SkinTotal; ++skin) {
        GdiObject<HBITMAP> icon(CreateCompatibleBitmap(screen.get(), size, size));
        {
            Selection drawn(target.get(), icon.get());
            FillRect(target.get(), &square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            TransparentBlt(target.get(), 0, 0, size, size, source.get(), 0,
                           skin * PlayerSheetRowHeight, SkinIconSize, SkinIconSize, SheetKeyColour);
        }
        // The image list keeps its own copy; ours goes at the end of the step.
        ImageList_Add(images, icon.get(), nullptr);
    }
    return images;
}
}  // namespace

void SetSkinBox(HWND listView, int item, bool checked) {
    LVITEMA state = {};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(checked ? CheckedBox : UncheckedBox);
    SendMessageA(listView, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&state));
}

void FillSkinList(HWND listView) {
    // Mask 0 replaces the whole extended style.
    SendMessageA(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES);
    // The boxes sized for the DPI with room around them, and the icons at the
    // largest whole scale at which the nine rows still fit the list's height.
    const int dpi = ScreenDpi();
    const int boxSide = MulDiv(CheckBoxSize + 2 * CheckBoxMargin, dpi, BaseDpi);
    RECT client;
    GetClientRect(listView, &client);
    int scale = 1;
    while (SkinTotal * (std::max(SkinIconSize * (scale + 1), boxSide) + RowGap) <= client.bottom)
        ++scale;
    // The list view owns the image lists from here on and destroys them with itself.
    // The boxes that the check-box style made are ours once replaced.
    HIMAGELIST systemBoxes = reinterpret_cast<HIMAGELIST>(
        SendMessageA(listView, LVM_SETIMAGELIST, LVSIL_STATE,
                     reinterpret_cast<LPARAM>(MakeCheckBoxes(boxSide, dpi))));
    if (systemBoxes) ImageList_Destroy(systemBoxes);
    SendMessageA(listView, LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(MakeSkinIcons(scale)));

    for (int skin = 0; skin < SkinTotal; ++skin) {
        char text[16];
        std::snprintf(text, sizeof text, "Skin %d", skin + 1);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = static_cast<int>(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0));
        item.iSubItem = 0;
        item.pszText = text;
        item.iImage = skin;
        int index = static_cast<int>(
            SendMessageA(listView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        // A failed insert gives -1, which would set the box of every item; and
        // the dialog reads item i back as skin i, so no later skin may take its place.
        if (index < 0) break;
        SetSkinBox(listView, index, (Settings.SkinSelect >> skin) & 1u);
    }
}
