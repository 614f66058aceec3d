#include "shell/win32/skin_list.h"

#include <commctrl.h>

#include <cstdio>

#include "render/win32/gdi_holders.h"
#include "shell/win32/config_dialog.h"
#include "sim/settings.h"

namespace {
const int IconSize = 23;
const int SheetRowHeight = 24;  // one skin per row of the player sheet
const COLORREF SheetKeyColour = RGB(255, 0, 255);
// State images of a check-box list view: 1 the empty box, 2 the ticked one.
const UINT UncheckedBox = 1;
const UINT CheckedBox = 2;

// Each icon is the skin's standing front sprite over a white square, so the
// magenta key shows as white in the list.
HIMAGELIST MakeSkinIcons() {
    HIMAGELIST images = ImageList_Create(IconSize, IconSize, ILC_COLOR32, SkinTotal, 0);
    WindowDC screen(nullptr);
    MemoryDC source(screen.get());
    MemoryDC target(screen.get());
    Selection sheet(source.get(), DialogPlayerSheet);
    RECT square = {0, 0, IconSize, IconSize};
    for (int skin = 0; skin < SkinTotal; ++skin) {
        GdiObject<HBITMAP> icon(CreateCompatibleBitmap(screen.get(), IconSize, IconSize));
        {
            Selection drawn(target.get(), icon.get());
            FillRect(target.get(), &square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            TransparentBlt(target.get(), 0, 0, IconSize, IconSize, source.get(), 0,
                           skin * SheetRowHeight, IconSize, IconSize, SheetKeyColour);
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
    // The list view owns the image list from here on and destroys it with itself.
    SendMessageA(listView, LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(MakeSkinIcons()));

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
