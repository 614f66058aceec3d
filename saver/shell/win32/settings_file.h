// The settings file: "zorbek.ini" in the Windows directory, one section, the
// eight keys as unsigned decimal text, read through the private-profile functions.
#pragma once
#include <cstdint>

extern char SettingsSection[40];   // string 1007
extern char SettingsFileName[13];  // string 1001

void LoadStrings();
void LoadSettings();
void SaveSettings();
void WriteIntSetting(const char* section, const char* key, int32_t value);
