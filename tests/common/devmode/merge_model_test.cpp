// Merging device modes as applications send them into contexts of printers
// with a model description: the sample model, the device-mode test model with
// its conversion rules of older versions (each conversion step moves
// rdmScaleH up by one, from 100 to at most 112), and the sample model with a
// custom paper size added. Short private parts and area offsets that point
// elsewhere, print qualities the model does not offer, a version-400 device
// mode stored with the printer, and paper ids the model does not list given
// with a length and width.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/context/environment.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/devmode/public_fields.h"
#include "common/devmode/validation.h"
#include "common/model/loading.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "fuzz/devmode_fuzz_entry.h"
#include "tests/support/machine_fixture.h"

using namespace core;

namespace {

using Bytes = std::vector<BYTE>;

class DevmodeModelMerge : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        FreeModelDescriptionCache();
        PurgeContextCache(1);
        ResetEnvironmentCaches();
    }
    void TearDown() override {
        printer_.Close();
        PurgeContextCache(1);
        FreeModelDescriptionCache();
        ResetEnvironmentCaches();
        MachineTest::TearDown();
    }
    void Open(const vdlxfuzz::DevmodeFuzzModel& m, const std::string& text = {}) {
        const char* problem = printer_.Open(m, text);
        ASSERT_EQ(problem, nullptr) << problem;
    }
    PrinterContext* Ctx() { return printer_.ctx; }
    // Back to the settings buffer the context was built with.
    void Reset() { std::memcpy(Ctx()->devmode, printer_.built.data(), printer_.built.size()); }
    Bytes Own() const { return Bytes(printer_.built.begin(), printer_.built.begin() + kDevmodeTotalSize); }
    int Merge(const Bytes& b) { return MergeDevmode(Ctx(), b.data(), b.size(), kMergeApplicationDevmode); }
    int32_t Value(uint16_t id) { return int32_t(uint32_t(GetSettingValue(Ctx(), id))); }
    int16_t Public(size_t offset) { return ReadLeS16(Ctx()->devmode + offset); }
    vdlxfuzz::DevmodeFuzzPrinter printer_;
};

// The own device mode in the public layout of `publicSize` bytes (188, 212 or
// 220) with `privateSize` bytes of its private part, the device-mode version
// `version` and area-1 offset `area1` in its header.
Bytes Shaped(const Bytes& own, uint16_t publicSize, uint16_t privateSize, uint32_t version, uint16_t area1) {
    Bytes b(own.begin(), own.begin() + publicSize);
    b.insert(b.end(), own.begin() + 220, own.begin() + 220 + privateSize);
    WriteLe16(b.data() + dmo::Size, publicSize);
    WriteLe16(b.data() + dmo::DriverExtra, privateSize);
    if (publicSize == kDevmodeSize320) WriteLe16(b.data() + dmo::SpecVersion, kSpecVersion320);
    if (publicSize == kDevmodeSize400) WriteLe16(b.data() + dmo::SpecVersion, kSpecVersion400);
    const size_t header = publicSize;  // the private part starts behind the public one
    if (privateSize >= 141) WriteLe32(b.data() + header + 137, version);
    if (privateSize >= 143) WriteLe16(b.data() + header + 141, area1);
    return b;
}

TEST_F(DevmodeModelMerge, PrivateOffsetsNeverSteerTheConversion) {
    Open(vdlxfuzz::kConversionFuzzModel);
    ASSERT_EQ(Value(sid::rdmScaleH), 100);
    struct Case {
        const char* name;
        uint16_t publicSize, privateSize, area1;
        int verdict;
        int32_t scale;  // rdmScaleH afterwards: 112 when the twelve conversion steps ran on it
    } cases[] = {
        // A header claiming 1016 private bytes with 200 given: foreign, nothing converted.
        {"188 public, 200 private, offset 100", 188, 200, 100, kMergePrivateNotGiven, 100},
        {"188 public, 200 private, offset 0", 188, 200, 0, kMergePrivateNotGiven, 100},
        {"220 public, 200 private, offset 100", 220, 200, 100, kMergePrivateNotGiven, 100},
        {"220 public, 1015 private, offset 100", 220, 1015, 100, kMergePrivateNotGiven, 100},
        // Whole private parts are converted through this driver's offsets.
        {"188 public, 1016 private, offset 100", 188, 1016, 100, kMergePrivateUpgraded, 112},
        {"212 public, 1016 private, offset 100", 212, 1016, 100, kMergePrivateUpgraded, 112},
        {"220 public, 1016 private, offset 100", 220, 1016, 100, kMergePrivateUpgraded, 112},
        {"220 public, 1016 private, offset 6500", 220, 1016, 6500, kMergePrivateUpgraded, 112},
        {"220 public, 1016 private, offset 0", 220, 1016, 0, kMergePrivateUpgraded, 112},
    };
    // What a merge of the context's own device mode leaves (the public
    // follow-ups included): the private part each case is compared with.
    Reset();
    ASSERT_EQ(Merge(Own()), 1);
    ASSERT_EQ(LastMergeVerdict(), kMergePrivateUsed);
    const Bytes reference(Ctx()->devmode, Ctx()->devmode + kDevmodeTotalSize);
    for (const Case& c : cases) {
        Reset();
        const Bytes incoming = Shaped(Own(), c.publicSize, c.privateSize, 320, c.area1);
        ASSERT_EQ(Merge(incoming), 1) << c.name;
        EXPECT_EQ(LastMergeVerdict(), c.verdict) << c.name;
        EXPECT_EQ(Value(sid::rdmScaleH), c.scale) << c.name;
        const BYTE* dm = Ctx()->devmode;
        EXPECT_EQ(ReadLe16(dm + pho::Area1Offset), 0) << c.name;
        EXPECT_EQ(ReadLe16(dm + pho::Area2Offset), 1236) << c.name;
        EXPECT_EQ(ReadLe16(dm + pho::Area3Offset), 6500) << c.name;
        EXPECT_EQ(ReadLe32(dm + pho::DevmodeVersion), 332u) << c.name;
        // Apart from rdmScaleH (bytes 442-443) the private part is what the
        // merge of the context's own leaves: no conversion step wrote
        // anywhere else.
        for (size_t i = 220; i < size_t(kDevmodeTotalSize); ++i) {
            if (i == 442 || i == 443) continue;
            ASSERT_EQ(dm[i], reference[i]) << c.name << ": private byte " << i;
        }
    }
}

TEST_F(DevmodeModelMerge, PrintQualitiesTheModelDoesNotOfferBecomeTheDefault) {
    // Both models offer 600 and 1200 dpi, 600 being the default.
    struct Case {
        int16_t quality, expected;
    } cases[] = {{300, 600}, {601, 600}, {2400, 600}, {0, 600}, {-5, 600},
                 {1200, 1200}, {600, 600}, {-2, 600}, {-4, 600}};
    for (const vdlxfuzz::DevmodeFuzzModel* m : {&vdlxfuzz::kSampleFuzzModel, &vdlxfuzz::kConversionFuzzModel}) {
        printer_.Close();
        FreeModelDescriptionCache();
        Open(*m);
        for (const Case& c : cases) {
            Reset();
            Bytes incoming = Own();
            WriteLe16(incoming.data() + dmo::PrintQuality, uint16_t(c.quality));
            WriteLe32(incoming.data() + dmo::Fields, kDmPrintQuality);
            ASSERT_EQ(Merge(incoming), 1) << c.quality;
            EXPECT_EQ(Public(dmo::PrintQuality), c.expected) << c.quality;
            EXPECT_EQ(Public(dmo::YResolution), c.expected) << c.quality;
            EXPECT_EQ(Value(sid::rdmDstResolutionW), c.expected) << c.quality;
            EXPECT_EQ(Value(sid::rdmDstResolutionH), c.expected) << c.quality;
        }
    }
}

TEST_F(DevmodeModelMerge, AStoredDevmodeOfAnotherMajorVersionIsNotTaken) {
    Open(vdlxfuzz::kSampleFuzzModel);
    struct Case {
        uint32_t version;
        bool taken;
    } cases[] = {{332, true}, {320, true}, {340, true}, {400, false}, {299, false}, {250, false}};
    for (const Case& c : cases) {
        Bytes stored = Own();
        WriteLe32(stored.data() + pho::DevmodeVersion, c.version);
        WriteLe16(stored.data() + dmo::Scale, 150);
        WriteLe16(stored.data() + 442, 250);  // rdmScaleH
        HANDLE admin = nullptr;
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(vdlxfuzz::kSampleFuzzModel.printer), &admin, &def));
        PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(stored.data())};
        EXPECT_TRUE(SetPrinterW(admin, 9, reinterpret_cast<LPBYTE>(&info), 0));
        ClosePrinter(admin);
        PurgeContextCache(1);
        PrinterContext* ctx = BuildContext(printer_.printer, printer_.printer, nullptr, 0,
                                           kOwnerApplicationInterface, 0, nullptr);
        ASSERT_NE(ctx, nullptr) << c.version;
        ASSERT_NE(ctx->devmode, nullptr) << c.version;
        EXPECT_EQ(ReadLe16(ctx->devmode + 442), c.taken ? 250 : 100) << c.version;
        EXPECT_EQ(ReadLe32(ctx->devmode + pho::DevmodeVersion), c.taken ? c.version : 332u) << c.version;
        ReleaseContext(ctx, kReleaseDestroy);
    }
}

// The sample model with the custom size as entered (paper id 256) among its papers.
std::string SampleWithCustomSize() {
    std::ifstream in(vdlxfuzz::FixtureModelPath(vdlxfuzz::kSampleFuzzModel.fixture), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t a4 = text.find("*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4:");
    const size_t next = a4 == std::string::npos ? a4 : text.find('*', a4 + 1);
    if (next == std::string::npos) return {};
    return text.insert(next, "*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE_INPUT: \"\"\r\n");
}

// A length and width without DM_PAPERSIZE ask for a user size whatever id
// the paper field holds: the model's default paper where the model has no
// custom size, the user size (256) where it has one.
TEST_F(DevmodeModelMerge, AnUnlistedPaperWithASizeIsCustomOnlyWhereTheModelHasACustomSize) {
    const std::string custom = SampleWithCustomSize();
    ASSERT_FALSE(custom.empty());
    struct Case {
        const char* name;
        int16_t paper;
        uint32_t fields;
        bool customModel;
        int16_t paperAfter;
        int32_t freeLength;  // rdmPaperFreeSizeLength: 14030 dots when the 297 mm length was taken
    } cases[] = {
        {"unlisted id with a size, no custom size", 9999, kDmPaperLength | kDmPaperWidth, false, 9, 0},
        {"custom id with a size, no custom size", 256, kDmPaperLength | kDmPaperWidth, false, 9, 0},
        {"custom id alone, no custom size", 256, kDmPaperSize, false, 9, 0},
        {"listed id with a size, no custom size", 11, kDmPaperLength | kDmPaperWidth, false, 9, 0},
        {"unlisted id with a size, custom size", 9999, kDmPaperLength | kDmPaperWidth, true, 256, 14030},
        {"custom id with a size, custom size", 256, kDmPaperLength | kDmPaperWidth, true, 256, 14030},
    };
    for (bool customModel : {false, true}) {
        printer_.Close();
        PurgeContextCache(1);
        FreeModelDescriptionCache();
        vdlxfuzz::DevmodeFuzzModel m = vdlxfuzz::kSampleFuzzModel;
        if (customModel) m = {"VDLXOF1.VDL", u"VDLXCUS.VDL", u"VDLX Custom Printer", u"Custom"};
        Open(m, customModel ? custom : std::string());
        for (const Case& c : cases) {
            if (c.customModel != customModel) continue;
            Reset();
            Bytes incoming = Own();
            WriteLe16(incoming.data() + dmo::PaperSize, uint16_t(c.paper));
            WriteLe16(incoming.data() + dmo::PaperLength, 2970);
            WriteLe16(incoming.data() + dmo::PaperWidth, 2100);
            WriteLe32(incoming.data() + dmo::Fields, c.fields);
            ASSERT_EQ(Merge(incoming), 1) << c.name;
            EXPECT_EQ(Public(dmo::PaperSize), c.paperAfter) << c.name;
            EXPECT_EQ(Value(sid::rdmPaperFreeSizeLength), c.freeLength) << c.name;
            if (c.freeLength == 0) {
                // The model's default paper as the context has it, the
                // size given not kept in the public fields.
                EXPECT_EQ(Public(dmo::PaperLength), ReadLeS16(printer_.built.data() + dmo::PaperLength)) << c.name;
                EXPECT_EQ(Public(dmo::PaperWidth), ReadLeS16(printer_.built.data() + dmo::PaperWidth)) << c.name;
                EXPECT_EQ(ReadLe32(Ctx()->devmode + dmo::Fields) & (kDmPaperLength | kDmPaperWidth), 0u) << c.name;
            }
        }
    }
}

}  // namespace

namespace {

// The public media field written from the settings (as OK of the printing
// preferences writes it) is one the driver's own validation keeps: a media
// the public field can name travels with DM_MEDIATYPE; the automatic choice,
// which it cannot name, leaves the field at its default without the bit. The
// device mode handed back keeps the media the settings had.
TEST_F(DevmodeModelMerge, ThePublicMediaFieldFromTheSettingsIsOneTheDriverKeeps) {
    Open(vdlxfuzz::kSampleFuzzModel);
    // The sample's media: Auto Select, Plain, Recycled, Colour, Letterhead,
    // Thin, Middle Thick and Card Stock (Glossy shares its value 3 with a media
    // the sample does not list).
    for (int32_t media : {300, 1, 260, 264, 265, 271, 299, 269}) {
        SCOPED_TRACE("rdmMediaType " + std::to_string(media));
        Reset();
        SetSettingValue(Ctx(), sid::rdmMediaType, SettingWord(uint32_t(media)));
        SyncDevmodeFromSettings(Ctx()->devmode, Ctx(), 3);
        const int32_t field = int32_t(ReadLe32(Ctx()->devmode + dmo::MediaType));
        const bool marked = (ReadLe32(Ctx()->devmode + dmo::Fields) & kDmMediaType) != 0;
        EXPECT_TRUE(IsValidMediaType(field, Ctx())) << "dmMediaType " << field;
        EXPECT_EQ(marked, field == media) << "dmMediaType " << field;
        if (media == 300) {
            EXPECT_FALSE(marked) << "the automatic choice has no public value";
        }
        const Bytes handedBack(Ctx()->devmode, Ctx()->devmode + kDevmodeTotalSize);
        ASSERT_EQ(Merge(handedBack), 1);
        EXPECT_EQ(Value(sid::rdmMediaType), media);
    }
}

// A locked group keeps its locked value over the public field of an incoming
// device mode that asks for another one, whichever way the public field
// leads to the group's setting; without the lock the incoming value is taken.
TEST_F(DevmodeModelMerge, ALockedGroupHoldsOverTheIncomingPublicField) {
    Open(vdlxfuzz::kSampleFuzzModel);
    HANDLE admin = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(vdlxfuzz::kSampleFuzzModel.printer), &admin, &def));
    struct Case {
        const char* what;
        uint16_t lockSwitch;
        const char16_t* data;  // the lock data value (none: the locked resolution setting)
        uint32_t locked;
        uint32_t field;        // the public field's bit in dmFields
        size_t offset;         // and its place
        uint16_t asked;        // what the incoming device mode asks for
        uint16_t setting;      // the group's setting
        int32_t freeValue;     // the setting without the lock
        int32_t lockedValue;   // and with it
        int16_t lockedPublic;  // the public field with the lock
    } const cases[] = {
        {"tray", sid::rdmLock000InfoBitTray, u"LockTrayData", 1, kDmDefaultSource, dmo::DefaultSource, 4,
         sid::dmDefaultSource, 4, 1, 1},
        {"media", sid::rdmLock000InfoBitMedia, u"LockMediaData", 260, kDmMediaType, dmo::MediaType, 1,
         sid::rdmMediaType, 1, 260, 260},
        {"duplex", sid::rdmLock000InfoBitDuplex, u"LockDuplexTypeData", 1, kDmDuplex, dmo::Duplex, 1,
         sid::rdmFuncSelectDuplex, 0, 1, 3},
        {"colour", sid::rdmLock001InfoBitColor, u"LockColorData", 1, kDmColor, dmo::Color, 2, sid::dmColor, 2, 1, 1},
        {"resolution (code 3: 600 dpi)", sid::rdmLock000InfoBitResolution, nullptr, 3, kDmPrintQuality,
         dmo::PrintQuality, 1200, sid::rdmDstResolutionW, 1200, 600, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.data) {
            const BYTE bytes[4] = {BYTE(c.locked), BYTE(c.locked >> 8), 0, 0};
            ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(c.data), REG_BINARY, const_cast<BYTE*>(bytes), 4),
                      DWORD(ERROR_SUCCESS));
        }
        Bytes incoming = Own();
        WriteLe32(incoming.data() + dmo::Fields, ReadLe32(incoming.data() + dmo::Fields) | c.field);
        WriteLe16(incoming.data() + c.offset, c.asked);
        for (bool locked : {false, true}) {
            SCOPED_TRACE(locked ? "locked" : "free");
            Reset();
            SetSettingValue(Ctx(), c.lockSwitch, locked ? 1 : 0);
            if (!c.data) SetSettingValue(Ctx(), sid::rdmLockDstResolutionBoth, c.locked);
            ASSERT_EQ(Merge(incoming), 1);
            EXPECT_EQ(Value(c.setting), locked ? c.lockedValue : c.freeValue);
            if (locked) {
                EXPECT_EQ(Public(c.offset), c.lockedPublic);
            }
        }
    }
    ClosePrinter(admin);
}

}  // namespace
