// A private-profile (INI) writer for the tests of the portable reader: files
// laid out as the platform's writer leaves them, so that a test can check that
// what is written reads back as the same settings. The saver itself never
// writes a settings file outside Windows.
#pragma once

// Writes key=value into the section of the file at `path`, creating the file,
// the section or the key as needed and keeping every other line; lines end in
// CR LF. Returns false when it cannot write.
bool WriteProfileString(const char* path, const char* section, const char* key, const char* value);
