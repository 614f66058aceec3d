// The resources Windows and the saver itself look for in zorbek.scr.
#include <gtest/gtest.h>

#include <string>

#include "render/win32/gdi_holders.h"
#include "resources/win32/resource_ids.h"
#include "saver_driver.h"

namespace {

// Checks the resources in the built saver by opening it as a data file, so its bitmaps, strings,
// dialog, manifest and version record can be read without running any of its code. SetUp opens the
// module afresh for each test and TearDown closes it, and the tests reach the resources through
// that shared handle. One test compares bitmap sizes; the other searches strings and raw resource
// bytes for text that must or must not be there.
class SaverResources : public ::testing::Test {
  protected:
    void SetUp() override {
        module = LoadLibraryExA(SaverWindowsPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override { FreeLibrary(module); }

    HMODULE module = nullptr;
};

TEST_F(SaverResources, BitmapsHaveTheirSheetSizes) {
    struct Sheet {
        int id, width, height;
    };
    for (Sheet sheet : {Sheet{IDB_PLAYER_SHEET, 480, 216}, Sheet{IDB_BOMB_SHEET, 48, 16},
                        Sheet{IDB_ICON_STRIP, 32, 16}, Sheet{IDB_WALL_SHEET, 144, 16},
                        Sheet{IDB_FLAME_SHEET, 448, 16}, Sheet{IDB_PREVIEW_PICTURE, 150, 110}}) {
        SCOPED_TRACE(sheet.id);
        GdiObject<HBITMAP> bitmap(LoadBitmapA(module, MAKEINTRESOURCEA(sheet.id)));
        ASSERT_TRUE(bitmap.valid());
        BITMAP description{};
        GetObjectA(bitmap.get(), sizeof description, &description);
        EXPECT_EQ(description.bmWidth, sheet.width);
        EXPECT_EQ(description.bmHeight, sheet.height);
    }
}

TEST_F(SaverResources, StringsDialogManifestAndVersion) {
    struct Text {
        UINT id;
        const char* text;
    };
    for (Text t : {Text{IDS_SAVER_NAME, "ZorbekScreensaver"}, Text{IDS_SETTINGS_FILE, "zorbek.ini"},
                   Text{IDS_SETTINGS_SECTION, "ScreenSaver.Zorbek"}}) {
        // Starts empty, so an identifier with no string fails the comparison instead of reading
        // uninitialised memory.
        char text[64] = "";
        LoadStringA(module, t.id, text, sizeof text);
        EXPECT_STREQ(text, t.text);
    }
    // Type 5 is RT_DIALOG; below, 24 is RT_MANIFEST and 16 is RT_VERSION.
    EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(2003), MAKEINTRESOURCEA(5)), nullptr)
        << "dialog 2003";

    // A requested execution level would switch off the file virtualization
    // through which a standard user's zorbek.ini is written.
    HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(manifest, nullptr);
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
    // Resource data carries no terminating zero, so the length has to come from SizeofResource.
    std::string manifestText(text, SizeofResource(module, manifest));
    EXPECT_NE(manifestText.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_EQ(manifestText.find("requestedExecutionLevel"), std::string::npos);
    // It draws at the screen's scale itself: Windows must not stretch it.
    EXPECT_NE(manifestText.find(">true</dpiAware>"), std::string::npos);

    HRSRC version = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));
    ASSERT_NE(version, nullptr);
    const BYTE* record = static_cast<const BYTE*>(LockResource(LoadResource(module, version)));
    std::string versionBytes(reinterpret_cast<const char*>(record),
                             SizeofResource(module, version));
    // The string values are UTF-16; look for "zorbek.scr" as the original file name.
    std::string wide;
    // Each ASCII character becomes its byte followed by a zero, as in little-endian UTF-16: 'z'
    // gives 7A 00, and the ten characters give twenty bytes. std::string keeps the embedded zeros,
    // so find compares them too.
    for (char c : std::string("zorbek.scr")) wide += std::string{c, '\0'};
    EXPECT_NE(versionBytes.find(wide), std::string::npos);
}

}  // namespace
