// The dialog's skin list: nine check-box items with the skins' icons.
#pragma once
#include <windows.h>

// Fills the list view with Skin 1 .. Skin 9, ticked as Settings.SkinSelect says.
// Needs DialogPlayerSheet loaded.
void FillSkinList(HWND listView);

// Ticks or clears the box of one item.
void SetSkinBox(HWND listView, int item, bool checked);
