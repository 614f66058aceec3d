// The resources zorbek-setup.exe carries, read from the built file as data.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "installer_driver.h"
#include "wine_driver.h"

namespace {

const WORD EnglishUS = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Each test gets its own mapping of the setup program: gtest builds a fresh fixture per test,
// SetUp loads the module and TearDown frees it. The helpers below work on that handle and return
// copies, so their results stay valid after the module is gone.
class InstallerResources : public ::testing::Test {
  protected:
    void SetUp() override {
        // Mapped as a data file, the program's resources can be read but its entry point does not
        // run and its imports are not resolved.
        module_ = LoadLibraryExA(SetupPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(module_) << SetupPath;
    }
    void TearDown() override {
        // gtest calls TearDown even after the assertion in SetUp has failed, and then there is no
        // handle to free.
        if (module_) FreeLibrary(module_);
    }

    // The resource's bytes, or empty when it is missing.
    std::string Bytes(LPCSTR type, LPCSTR name) const {
        HRSRC resource = FindResourceExA(module_, type, name, EnglishUS);
        if (!resource) return {};
        // LockResource gives a pointer into the mapped module, not a buffer to release; the string
        // built from it is the copy that outlives the mapping.
        const char* data = static_cast<const char*>(LockResource(LoadResource(module_, resource)));
        return std::string(data, SizeofResource(module_, resource));
    }

    static BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list) {
        // The list travels through the LONG_PTR parameter as the address of the caller's vector.
        // Returning TRUE keeps the enumeration going.
        reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
        return TRUE;
    }
    std::vector<WORD> Languages(LPCSTR type, LPCSTR name) const {
        std::vector<WORD> languages;
        // A missing resource adds nothing, so the caller gets an empty vector, which fails a
        // comparison with the one expected language.
        EnumResourceLanguagesA(module_, type, name, CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        return languages;
    }

    static BOOL CALLBACK CollectId(HMODULE, LPCSTR, LPSTR name, LONG_PTR list) {
        // A numeric name arrives as a small number stored in the pointer itself, so it must not be
        // dereferenced. Resources named by a string are skipped.
        if (IS_INTRESOURCE(name))
            reinterpret_cast<std::vector<int>*>(list)->push_back(
                static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
        return TRUE;
    }
    std::vector<int> Ids(LPCSTR type) const {
        std::vector<int> ids;
        EnumResourceNamesA(module_, type, CollectId, reinterpret_cast<LONG_PTR>(&ids));
        return ids;
    }

    // "width x height @ bits" of each image of an icon group, in group order.
    std::vector<std::string> IconImages(int group, std::vector<std::string>* imageBytes) const {
        std::vector<std::string> images;
        std::string directory = Bytes(RT_GROUP_ICON, MAKEINTRESOURCEA(group));
        // An icon group starts with three 16-bit words, the last of them the image count at offset
        // 4. A missing group gives no images.
        if (directory.size() < 6) return images;
        WORD count;
        std::memcpy(&count, directory.data() + 4, 2);
        // Entries of 14 bytes follow the 6-byte header, each with its RT_ICON id at offset 12. Two
        // images need 34 bytes, with their ids at offsets 18 and 32; a truncated directory ends
        // the loop early.
        for (WORD i = 0; i < count && directory.size() >= 6 + 14u * (i + 1); ++i) {
            WORD id;
            std::memcpy(&id, directory.data() + 6 + 14 * i + 12, 2);
            std::string image = Bytes(RT_ICON, MAKEINTRESOURCEA(id));
            BITMAPINFOHEADER header{};
            // A missing or short image leaves the header zeroed and is listed as "0x0@0", so both
            // vectors keep one element per entry.
            if (image.size() >= sizeof header) std::memcpy(&header, image.data(), sizeof header);
            std::ostringstream out;
            // The height in an icon's header covers the colour rows and the mask rows together: a
            // 32x32 icon stores 64.
            out << header.biWidth << "x" << header.biHeight / 2 << "@" << header.biBitCount;
            images.push_back(out.str());
            imageBytes->push_back(image);
        }
        return images;
    }

    HMODULE module_ = nullptr;
};

TEST_F(InstallerResources, CarryTheSaverByteForByteInEnglishUS) {
    std::optional<std::string> saver = ReadBytes(SaverPath);
    // Bytes returns an empty string for a missing resource, so an empty saver file would match
    // one; it has to be ruled out first.
    ASSERT_TRUE(saver && !saver->empty()) << SaverPath;
    EXPECT_TRUE(Bytes("USER", MAKEINTRESOURCEA(129)) == *saver)
        << "resource \"USER\" 129 differs from " << SaverPath;

    struct {
        LPCSTR type;
        int id;
    } resources[] = {{"USER", 129},
                     {RT_BITMAP, 130},
                     {RT_DIALOG, 103},
                     {RT_GROUP_ICON, 107},
                     {RT_GROUP_ICON, 108}};
    // Comparing with a one-element vector also fails if a second language is present beside US
    // English.
    for (const auto& r : resources)
        EXPECT_EQ(Languages(r.type, MAKEINTRESOURCEA(r.id)), std::vector<WORD>{EnglishUS})
            << "resource " << r.id;
}

TEST_F(InstallerResources, PictureAndIconsHaveTheirSizesAndDepths) {
    // A bitmap resource begins directly with its info header, without the file header a .bmp has.
    std::string picture = Bytes(RT_BITMAP, MAKEINTRESOURCEA(130));
    BITMAPINFOHEADER header{};
    ASSERT_GE(picture.size(), sizeof header);
    std::memcpy(&header, picture.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 81);
    EXPECT_EQ(header.biHeight, 225);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    // Zero means the full palette for the depth, which at 8 bits is 256 colours, so both values
    // say the same.
    EXPECT_TRUE(header.biClrUsed == 0 || header.biClrUsed == 256) << header.biClrUsed;

    // 107 is the lowest group, so it is the file's icon in the shell.
    EXPECT_EQ(Ids(RT_GROUP_ICON), (std::vector<int>{107, 108}));
    std::vector<std::string> big, small;
    EXPECT_EQ(IconImages(107, &big), (std::vector<std::string>{"32x32@4", "16x16@4"}));
    EXPECT_EQ(IconImages(108, &small), std::vector<std::string>{"16x16@4"});
    // The counts are asserted before big[1] and small[0] are indexed.
    ASSERT_EQ(big.size(), 2u);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_TRUE(small[0] == big[1]) << "the small icon is the 16x16 picture of group 107";
}

// Reads a classic dialog template into one line for the dialog and one per control.
class TemplateReader {
  public:
    explicit TemplateReader(const std::string& bytes) : bytes_(bytes) {}

    // Reading moves at_ through the template and never rewinds it, so a reader serves for one
    // call.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        DWORD style = Dword(), exStyle = Dword();
        WORD count = Word();
        short x = Word(), y = Word(), cx = Word(), cy = Word();
        std::ostringstream dialog;
        // The reads inside this chain advance the cursor, so they must happen in stored order:
        // menu, class, title. C++17 evaluates << operands from left to right.
        dialog << std::hex << "0x" << style << " 0x" << exStyle << std::dec << " " << x << "," << y
               << "," << cx << "," << cy << " menu=" << IdOrText() << " class=" << IdOrText()
               << " \"" << Text() << "\"";
        // The point size and font name are stored only with this style; reading them without it
        // would swallow the start of the first control.
        if (style & DS_SETFONT) {
            WORD points = Word();
            dialog << " " << points << " \"" << Text() << "\"";
        }
        lines.push_back(dialog.str());
        for (WORD i = 0; i < count && at_ < bytes_.size(); ++i) {
            // Each control starts on a 4-byte boundary counted from the template's start: 45 and
            // 46 both become 48, while 48 stays.
            at_ = (at_ + 3) & ~size_t{3};
            style = Dword();
            exStyle = Dword();
            x = Word(), y = Word(), cx = Word(), cy = Word();
            // Signed, so that the stored 0xFFFF prints as -1.
            short id = Word();
            std::ostringstream control;
            control << id << " " << IdOrText() << " 0x" << std::hex << style << " 0x" << exStyle
                    << std::dec << " " << x << "," << y << "," << cx << "," << cy << " "
                    << IdOrText();
            // The right side is evaluated first, so the two bytes Word steps over are included
            // before the data length is added.
            at_ += Word();  // creation data
            lines.push_back(control.str());
        }
        return lines;
    }

  private:
    WORD Word() {
        WORD value = 0;
        // Past the end a word reads as 0 while the cursor still advances, which ends Text and the
        // control loop on truncated data.
        if (at_ + 2 <= bytes_.size()) std::memcpy(&value, bytes_.data() + at_, 2);
        at_ += 2;
        return value;
    }
    DWORD Dword() {
        // The low half is read in its own statement because the operands of | have no fixed order.
        // The words 0x08c1 and 0x00c8 give 0xc808c1.
        DWORD low = Word();
        return low | static_cast<DWORD>(Word()) << 16;
    }
    std::string Text() {
        std::string text;
        // The terminating zero is consumed too, leaving the cursor on the next field. Only the low
        // byte of each UTF-16 unit is kept, enough for ASCII text.
        for (WORD c = Word(); c != 0 && at_ <= bytes_.size(); c = Word())
            text += static_cast<char>(c);
        return text;
    }
    // An ordinal as "#n", a string as "\"text\"", nothing as "-".
    std::string IdOrText() {
        // The first word is only peeked at, since for a string it is the first character and Text
        // must read it again.
        WORD first;
        std::memcpy(&first, bytes_.data() + at_, 2);
        if (first == 0xFFFF) {
            Word();
            return "#" + std::to_string(Word());
        }
        if (first == 0) {
            Word();
            return "-";
        }
        return "\"" + Text() + "\"";
    }

    // A reference, so the string given to the constructor must outlive the reader.
    const std::string& bytes_;
    size_t at_ = 0;
};

TEST_F(InstallerResources, DialogTemplateIsTheClassicInstallDialog) {
    std::string bytes = Bytes(RT_DIALOG, MAKEINTRESOURCEA(103));
    // The fixed part of the template is two DWORDs and five WORDs, 18 bytes.
    ASSERT_GE(bytes.size(), 18u);
    // Classes as atoms: 0x80 button, 0x82 static; a picture is named by its bitmap's ordinal.
    const std::vector<std::string> expected = {
        "0xc808c1 0x0 22,17,284,148 menu=- class=- \"ZorbekScreensaver installation\" 8 \"Tahoma\"",
        "-1 #130 0x5000000e 0x0 5,5,54,138 #130",
        "1001 #130 0x50020000 0x0 76,5,162,10 \"ZorbekScreensaver\"",
        "-1 #130 0x50020000 0x0 76,27,206,8 \"Welcome to the ZorbekScreensaver setup program. The "
        "setup\"",
        "-1 #130 0x50020000 0x0 75,37,196,8 \" program will install ZorbekScreensaver on your "
        "computer.\"",
        "1000 #128 0x50010003 0x0 78,61,102,10 \"Set as default screensaver\"",
        "1002 #128 0x50010003 0x0 78,73,108,10 \"Visit zorbek online game site\"",
        "-1 #130 0x50020000 0x0 79,108,73,8 \"Continue installation?\"",
        "1 #128 0x50030001 0x0 77,131,49,12 \"&Install\"",
        "2 #128 0x50030000 0x0 145,131,49,12 \"Cancel\"",
    };
    // Comparing whole vectors checks the number and order of the controls as well as their
    // contents.
    EXPECT_EQ(TemplateReader(bytes).Lines(), expected);
}

// Run as the user who started it, so that its registry value and the site it
// opens are that user's; only its second instance asks for administrator rights.
// Its dialog scales itself, so Windows is told not to stretch it.
TEST_F(InstallerResources, ManifestRunsAsTheInvokingUserAndIsDpiAware) {
    std::string manifest = Bytes(RT_MANIFEST, MAKEINTRESOURCEA(1));
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
    // Only the end of the element is matched, so attributes in its opening tag do not matter.
    EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos) << manifest;
    EXPECT_FALSE(Bytes(RT_VERSION, MAKEINTRESOURCEA(1)).empty()) << "no version resource";
}

}  // namespace
