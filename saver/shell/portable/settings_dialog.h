// What the settings dialog shows and reads on every platform: the Windows
// dialog and the web page's settings panel.
#pragma once
#include <cstdint>
#include <string>

// The version the dialog shows, greyed.
extern const char SettingsDialogVersion[];

// A number field's text as the dialog reads it on OK: an unsigned decimal
// number, blanks around it allowed; 0 for any other text and for a number
// beyond 32 bits. Values out of the settings' ranges are kept, for the
// rules to replace when the settings are next filled.
uint32_t DialogFieldNumber(const std::string& text);
