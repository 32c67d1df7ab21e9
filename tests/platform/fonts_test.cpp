// The screen's font families of the stand-in: the fonts the machine's
// registry lists, one call per family, TrueType or raster by the value name,
// the family filter and the callback's stop.
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace {

// Records, in callback order, each family's face name and the font type it was reported with. A
// stopAfter of zero never ends the enumeration early.
struct Seen {
    std::vector<std::u16string> faces;
    std::vector<DWORD> types;
    int stopAfter = 0;
};

// Ends the enumeration by returning 0 once the number of faces seen reaches stopAfter. For
// example, with stopAfter 2 the first call sees size 1 and returns 1, and the second sees size 2
// and returns 0.
int CALLBACK Collect(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM param) {
    Seen* seen = reinterpret_cast<Seen*>(param);
    seen->faces.emplace_back(font->lfFaceName);
    seen->types.push_back(type);
    return seen->stopAfter && int(seen->faces.size()) >= seen->stopAfter ? 0 : 1;
}

class FontFamilies : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // "Arial (TrueType)" is written twice, so the second write replaces the same value and the
        // key ends up with three values. The data is u"f" with its terminator: 2 UTF-16 units,
        // which is 4 bytes.
        for (const char16_t* name : {u"Arial (TrueType)", u"@MS Gothic (TrueType)", u"Courier 10,12,15", u"Arial (TrueType)"})
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(u"f"), 4);
        RegCloseKey(key);
    }
};

TEST_F(FontFamilies, EveryListedFamilyOnce) {
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    Seen seen;
    // When no callback asks to stop, the result is the last callback's 1.
    EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&seen)), 1);
    // The duplicate registry value gives one family. The " (TrueType)" suffix is cut from the face
    // name and sets TRUETYPE_FONTTYPE. A name without it, like the Courier one, is kept whole and
    // reported as raster.
    ASSERT_EQ(seen.faces.size(), 3u);
    EXPECT_EQ(seen.faces[0], u"Arial");
    EXPECT_EQ(seen.types[0], DWORD(TRUETYPE_FONTTYPE));
    EXPECT_EQ(seen.faces[1], u"@MS Gothic");
    EXPECT_EQ(seen.faces[2], u"Courier 10,12,15");
    EXPECT_EQ(seen.types[2], DWORD(RASTER_FONTTYPE));
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
}

TEST_F(FontFamilies, FamilyFilterAndStop) {
    HDC dc = GetDC(nullptr);
    Seen one;
    // The filter "arial" matches "Arial", so family names compare without regard to case.
    EnumFontFamiliesW(dc, u"arial", Collect, reinterpret_cast<LPARAM>(&one));
    ASSERT_EQ(one.faces.size(), 1u);
    EXPECT_EQ(one.faces[0], u"Arial");
    Seen stop;
    stop.stopAfter = 2;
    // The result is the 0 that the callback returned on its second call.
    EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&stop)), 0);
    EXPECT_EQ(stop.faces.size(), 2u);
    Seen none;
    // A pointer that GetDC never returned is not a device context, so no callback runs and the
    // result is 0.
    EXPECT_EQ(EnumFontFamiliesW(reinterpret_cast<HDC>(&none), nullptr, Collect, reinterpret_cast<LPARAM>(&none)), 0);
    EXPECT_TRUE(none.faces.empty());
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(&none)), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, reinterpret_cast<HDC>(&none)), 0);
}

}  // namespace
