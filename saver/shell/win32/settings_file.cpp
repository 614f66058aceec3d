// The settings file through the platform's private-profile functions. A name
// without a directory puts the file in the Windows directory.
#include "shell/win32/settings_file.h"

#include <windows.h>

#include <cstdio>

#include "render/win32/drawing_assets.h"
#include "resources/win32/resource_ids.h"
#include "shell/win32/host_library.h"
#include "sim/settings.h"

char SettingsSection[40];
char SettingsFileName[13];

namespace {

// GetPrivateProfileIntA hands back a UINT; its 32 bits are read as signed, so a
// stored 3000000000 becomes negative and is replaced as out of range.
int32_t ReadProfileInt(const char* key, int32_t fallback, void*) {
    UINT value = GetPrivateProfileIntA(SettingsSection, key, fallback, SettingsFileName);
    return static_cast<int32_t>(value);
}

}  // namespace

void LoadStrings() {
    LoadStringA(hMainInstance, IDS_SETTINGS_SECTION, SettingsSection, sizeof SettingsSection);
    LoadStringA(hMainInstance, IDS_SETTINGS_FILE, SettingsFileName, sizeof SettingsFileName);
}

// The defaults follow the screen in logical pixels, as the arena does.
void LoadSettings() {
    RECT desktop;
    GetClientRect(GetDesktopWindow(), &desktop);
    const int32_t scale = ScreenDisplayScale();
    FillSettings(desktop.right / scale, desktop.bottom / scale, ReadProfileInt, nullptr);
}

void SaveSettings() {
    int32_t values[StoredSettingCount];
    SettingValuesInKeyOrder(Settings, values);
    for (int i = 0; i < StoredSettingCount; ++i)
        WriteIntSetting(SettingsSection, SettingKeys[i], values[i]);
}

void WriteIntSetting(const char* section, const char* key, int32_t value) {
    char text[41];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<uint32_t>(value)));
    WritePrivateProfileStringA(section, key, text, SettingsFileName);
}
