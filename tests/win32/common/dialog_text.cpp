/*
 * Finds the controls of a dialog whose text needs more width than they offer. DialogControlTexts
 * walks the dialog's direct children and makes one record for each, measuring in a memory device
 * context with the control's own font selected. TextsTooWide and ControlIds read only those
 * records, so the dialog is needed for the first step alone.
 */
#include "dialog_text.h"

#include "render/win32/gdi_holders.h"
#include "wine_driver.h"

namespace {

// Wine's check box: a box of 12 pixels at 96 DPI and one more, then half the
// width of a digit before the text.
int CheckBoxLabelLeft(HDC dc, int dpi) {
    INT digitWidth = 0;
    GetCharWidth32A(dc, '0', '0', &digitWidth);
    // With digits 7 pixels wide this is 12 + 1 + 3 = 16 at 96 DPI; at 144 DPI the box part alone
    // grows to 18.
    return MulDiv(12, dpi, 96) + 1 + digitWidth / 2;
}

bool IsCheckBox(HWND control) {
    // The low bits of a button's style hold one type number, not separate flags, so they are
    // masked out and compared whole.
    const LONG style = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    return ClassName(control) == "Button" && (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX ||
                                              style == BS_3STATE || style == BS_AUTO3STATE);
}

bool IsTextStatic(HWND control) {
    const LONG type = GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK;
    return ClassName(control) == "Static" && type != SS_BITMAP && type != SS_ICON;
}

}  // namespace

std::vector<TextRoom> DialogControlTexts(HWND dialog) {
    std::vector<TextRoom> controls;
    WindowDC screen(nullptr);
    MemoryDC dc(screen.get());
    const int dpi = DisplayDpi();
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // A control without an id has -1, which the id's 16 bits hold.
        TextRoom control{static_cast<short>(GetDlgCtrlID(child)), WindowText(child), 0, 0, 0};
        const bool checkBox = IsCheckBox(child);
        if ((checkBox || IsTextStatic(child)) && !control.text.empty()) {
            HFONT font = reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0));
            // A control that was never given a font answers null and draws with the system font,
            // so that one is measured instead.
            Selection selected(dc.get(), font ? font : GetStockObject(SYSTEM_FONT));
            SIZE extent{};
            GetTextExtentPoint32A(dc.get(), control.text.c_str(),
                                  static_cast<int>(control.text.size()), &extent);
            RECT client;
            GetClientRect(child, &client);
            control.textWidth = extent.cx;
            control.room = client.right - (checkBox ? CheckBoxLabelLeft(dc.get(), dpi) : 0);
            RECT fourUnits{0, 0, 4, 0};
            MapDialogRect(dialog, &fourUnits);
            // client.right - room is the part the box takes, 0 for a static; adding it turns the
            // text's width into the whole control's.
            const int needed = extent.cx + client.right - control.room;
            // Rounded up, so that the width reported is enough. If 4 units span 7 pixels, 100
            // pixels give (400 + 6) / 7 = 58 units, where 57 would be a fraction of a pixel short.
            control.unitsNeeded = (needed * 4 + fourUnits.right - 1) / fourUnits.right;
        }
        controls.push_back(control);
    }
    return controls;
}

std::vector<std::string> TextsTooWide(const std::vector<TextRoom>& controls) {
    std::vector<std::string> lines;
    for (const TextRoom& control : controls)
        if (control.textWidth > control.room)
            lines.push_back("\"" + control.text + "\" (id " + std::to_string(control.id) +
                            ") needs " + std::to_string(control.unitsNeeded) + " dialog units");
    return lines;
}

std::vector<int> ControlIds(const std::vector<TextRoom>& controls) {
    std::vector<int> ids;
    for (const TextRoom& control : controls) ids.push_back(control.id);
    return ids;
}
