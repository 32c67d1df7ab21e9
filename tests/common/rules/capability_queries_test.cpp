// Capability queries on the sample office printer and on variants of its
// model description: the lists with their hidden options, the probe and the
// fill of every list, the resolution list with its fallback, the extents,
// copies and ranges, and the module's resolution table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/rules/capability_queries.h"
#include "common/settings/setting_ids.h"
#include "tests/common/rules/query_printer.h"

namespace {

using namespace core;
using querytest::Inserted;
using querytest::Replaced;

// The sample with options hidden by default (the export driver type, the
// model's default, hides them): paper Envelope #10, source tray 4 (in place
// of the sample's own rule, which hides trays 3 and 4 without the paper
// bank) and the 1200 dpi resolution.
std::string HiddenOptionsText(const char* hiddenSources = "IDS_SOURCE_TRAY4 IsExport NULL NULL") {
    // The paper Envelope #10 gets IsExport as its hiding condition where the sample had NULL.
    std::string text = Replaced(querytest::SampleText(), "  IDS_PAPERSIZE_COM10ENV NULL DuplexOn NULL",
                                "  IDS_PAPERSIZE_COM10ENV IsExport DuplexOn NULL");
    // The whole of item 21 is swapped, so the caller's source rules replace both of the sample's
    // NoBankTray rules; the all-sources test passes six IsExport rules here.
    text = Replaced(text,
                    "*Item 21=BankSourceItems: { IDS_SOURCE_TRAY3 NoBankTray NULL NULL IDS_SOURCE_TRAY4 NoBankTray "
                    "NULL NULL }",
                    std::string("*Item 21=BankSourceItems: { ") + hiddenSources + " }");
    // A new item 6 is placed before the DuplexOff action line; it hides the 1200 dpi resolution
    // under IsExport.
    text = Inserted(text, "*Action 1=DuplexOff:", "*Item 6=ResolutionItems: { RDMRESO_1200DPI IsExport NULL NULL }\r\n");
    // The Exclusive row ties ZKT_DstResolutionW to item 6 and goes before the commands header.
    return Inserted(text, "*% ---------------------------------------------------------------- commands",
                    "*Exclusive: {\r\n"
                    "  ZKT_DstResolutionW NULL NULL ResolutionItems NULL NULL NULL NULL\r\n"
                    "}\r\n");
}

// This is the sample's exact resolution block, kept as a target for Replaced: PickOne with 600 and
// 1200 dpi and 600 as the default.
const char kSampleResolution[] =
    "*OpenUI *ZKT_DstResolutionW: PickOne\r\n"
    "*ZKT_DstResolutionW: IDList { RDMRESO_600DPI RDMRESO_1200DPI }\r\n"
    "*DefaultZKT_DstResolutionW: RDMRESO_600DPI\r\n"
    "*CloseUI\r\n";

// The sample whose rdmDstResolutionW is Numeric and whose
// rdmDstResolutionBoth lists the given resolution keywords.
std::string ResolutionBothText(const std::string& keywords) {
    // rdmDstResolutionW turns Numeric with a current value of 600, so the resolution list must
    // come from rdmDstResolutionBoth.
    std::string text = Replaced(querytest::SampleText(), kSampleResolution,
                                "*OpenUI *ZKT_DstResolutionW: Numeric\r\n*NumericValue: \"600 600 150 2400\"\r\n*CloseUI\r\n");
    return Replaced(text, "IDList { IDS_RESOLUTION_600X600 IDS_RESOLUTION_1800X600 IDS_RESOLUTION_1200X1200 }",
                    "IDList { " + keywords + " }");
}

// Every list query, as a probe (null buffer) and a fill into a buffer of
// `entries` entries; the fill's buffer is followed by guard bytes.
struct ListCall {
    // The name labels the SCOPED_TRACE, and entryBytes is the size of one entry, used to work out
    // how much the fill may write.
    const char* name;
    size_t entryBytes;
    // The call runs with a null buffer as the probe and with a real buffer as the fill.
    std::function<int(PrinterContext*, void*)> call;
};

std::vector<ListCall> ListCalls() {
    // Both setting ids are looked up once by keyword and then captured by value in the lambdas
    // below.
    const uint16_t tray1Paper = querytest::SettingOf("ZKT_Tray1PaperSize");
    const uint16_t media = querytest::SettingOf("ZKT_IDC_PRESET_CHOICE_MEDIATYPE");
    return {
        {"bin numbers", 2, [](PrinterContext* c, void* b) { return GetBinNumbers(c, static_cast<uint16_t*>(b), 13); }},
        {"bin names", 2 * kBinNameChars,
         [](PrinterContext* c, void* b) { return GetBinNames(c, static_cast<WCHAR*>(b), kBinNameChars, 13); }},
        {"paper numbers", 2, [](PrinterContext* c, void* b) { return GetPaperNumbers(c, static_cast<uint16_t*>(b), 8); }},
        {"paper names", 2 * kPaperNameChars,
         [](PrinterContext* c, void* b) { return GetPaperNames(c, static_cast<WCHAR*>(b), kPaperNameChars, 8); }},
        {"paper sizes", 8, [](PrinterContext* c, void* b) { return GetPaperSizes(c, static_cast<PaperSize*>(b), 8); }},
        {"tray paper numbers", 2,
         [tray1Paper](PrinterContext* c, void* b) { return GetPaperNumbers(c, static_cast<uint16_t*>(b), tray1Paper); }},
        {"tray paper names", 2 * kPaperNameChars,
         [tray1Paper](PrinterContext* c, void* b) {
             return GetPaperNames(c, static_cast<WCHAR*>(b), kPaperNameChars, tray1Paper);
         }},
        {"media values", 4,
         [media](PrinterContext* c, void* b) { return GetShownOptionValues(c, static_cast<int32_t*>(b), media); }},
        {"resolution pairs", 8,
         [](PrinterContext* c, void* b) { return GetResolutionList(c, static_cast<int32_t*>(b), kResolutionPairs); }},
        {"resolution codes", 4, [](PrinterContext* c, void* b) { return GetResolutionValues(c, static_cast<int32_t*>(b)); }},
    };
}

// Probe and fill agree, and the fill writes exactly the entries probed.
void ExpectProbeEqualsFill(PrinterContext* ctx, const char* model) {
    // Each query is probed, then filled into probe × entryBytes bytes followed by 64 guard bytes
    // of 0xA5. For example, a probe of 11 paper numbers gives 22 bytes, and bytes 22 to 85 must
    // stay 0xA5.
    for (const ListCall& l : ListCalls()) {
        SCOPED_TRACE(testing::Message() << model << ": " << l.name);
        const int probe = l.call(ctx, nullptr);
        // A probe of 0 or -1 fails here, since every list of these models must have entries.
        ASSERT_GT(probe, 0);
        const size_t bytes = size_t(probe) * l.entryBytes;
        std::vector<BYTE> buffer(bytes + 64, 0xA5);
        EXPECT_EQ(l.call(ctx, buffer.data()), probe);
        // The ASSERT stops at the first overwritten guard byte instead of reporting every
        // following one.
        for (size_t i = bytes; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xA5) << "byte " << i << " past the entries";
    }
}

class CapabilityQueries : public querytest::QueryPrinterTest {
protected:
    // Bin queries always use id 13 and paper queries default to id 8, the ids the other tests pass
    // for these lists.
    std::vector<uint16_t> Bins() { return List16(GetBinNumbers, 13); }
    std::vector<uint16_t> Papers(uint16_t id = 8) { return List16(GetPaperNumbers, id); }
    // A count of 0 or below gives an empty vector, so a query that fails with -1 compares equal to
    // {}.
    std::vector<uint16_t> List16(int (*q)(PrinterContext*, uint16_t*, uint16_t), uint16_t id) {
        const int n = q(Ctx(), nullptr, id);
        if (n <= 0) return {};
        std::vector<uint16_t> v(static_cast<size_t>(n));
        EXPECT_EQ(q(Ctx(), v.data(), id), n);
        return v;
    }
    // The buffer is prefilled with 0x2A so any character of a slot left unwritten fails the
    // clearing check below.
    std::vector<std::u16string> Names(int (*q)(PrinterContext*, WCHAR*, int, uint16_t), int chars, uint16_t id) {
        const int n = q(Ctx(), nullptr, chars, id);
        if (n <= 0) return {};
        std::vector<WCHAR> buf(size_t(n) * size_t(chars), WCHAR(0x2A));
        EXPECT_EQ(q(Ctx(), buf.data(), chars, id), n);
        std::vector<std::u16string> out;
        for (int i = 0; i < n; ++i) {
            const WCHAR* name = buf.data() + size_t(i) * size_t(chars);
            std::u16string s;
            int k = 0;
            for (; k < chars && name[k]; ++k) s += char16_t(name[k]);
            // The rest of each slot is cleared.
            for (; k < chars; ++k) EXPECT_EQ(name[k], 0) << "name " << i << " character " << k;
            out.push_back(s);
        }
        return out;
    }
    // Pairs mode needs two int32 per entry and codes mode one; the prefilled -1 shows any entry
    // the fill skips.
    std::vector<int32_t> Resolutions(int mode) {
        const int n = GetResolutionList(Ctx(), nullptr, mode);
        const size_t per = mode == kResolutionCodes ? 1 : 2;
        std::vector<int32_t> v(size_t(n) * per, -1);
        EXPECT_EQ(GetResolutionList(Ctx(), v.data(), mode), n);
        return v;
    }
};

TEST_F(CapabilityQueries, TheSampleModelsLists) {
    Open();
    // Sources AUTO, TRAY1, TRAY2, TRAY3, TRAY4, MANUAL: stored 7, 1, 3, 2, 256, 4;
    // trays 3 and 4 are the paper bank's, not installed by default.
    EXPECT_EQ(Bins(), (std::vector<uint16_t>{7, 1, 3, 4}));
    EXPECT_EQ(Names(GetBinNames, kBinNameChars, 13),
              (std::vector<std::u16string>{u"Auto Select", u"Tray 1", u"Tray 2", u"Bypass Tray"}));
    // Installing the bank brings 2 and 256 back in their place among the sources.
    SetSettingValue(Ctx(), sid::rdmSourceOptionTypeBank, 1);
    EXPECT_EQ(Bins(), (std::vector<uint16_t>{7, 1, 3, 2, 256, 4}));
    EXPECT_EQ(Names(GetBinNames, kBinNameChars, 13),
              (std::vector<std::u16string>{u"Auto Select", u"Tray 1", u"Tray 2", u"Tray 3", u"Tray 4", u"Bypass Tray"}));
    // A3 A4 A5 B4 B5 Letter Legal Ledger Executive Env#10 EnvDL.
    EXPECT_EQ(Papers(), (std::vector<uint16_t>{8, 9, 11, 12, 13, 1, 5, 3, 7, 20, 27}));
    const std::vector<std::u16string> names = Names(GetPaperNames, kPaperNameChars, 8);
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names[1], u"A4");
    EXPECT_EQ(names[10], u"Envelope DL");
    // Sizes come in tenths of a millimetre: A3 is 2970 × 4200 and Envelope #10 is 1048 × 2413.
    PaperSize sizes[11];
    ASSERT_EQ(GetPaperSizes(Ctx(), sizes, 8), 11);
    EXPECT_EQ(sizes[0].width, 2970);
    EXPECT_EQ(sizes[0].length, 4200);
    EXPECT_EQ(sizes[9].width, 1048);
    EXPECT_EQ(sizes[9].length, 2413);
    // Sizes are known for the paper feature only.
    EXPECT_EQ(GetPaperSizes(Ctx(), nullptr, querytest::SettingOf("ZKT_Tray1PaperSize")), -1);
    // A PickOne paper list lists every option: A4 Letter B5 A5.
    EXPECT_EQ(Papers(querytest::SettingOf("ZKT_Tray1PaperSize")), (std::vector<uint16_t>{9, 1, 13, 11}));
    // Resolutions 600 and 1200: pairs, and codes 3 and 4 of the table.
    EXPECT_EQ(Resolutions(kResolutionPairs), (std::vector<int32_t>{600, 600, 1200, 1200}));
    EXPECT_EQ(Resolutions(kResolutionCodes), (std::vector<int32_t>{3, 4}));
    // Not a list of this kind: -1.
    EXPECT_EQ(GetShownOptionValues(Ctx(), nullptr, sid::dmCopies), -1);
    EXPECT_EQ(GetPaperNumbers(Ctx(), nullptr, sid::dmCopies), -1);
}

// Under the export type Envelope #10 (20), tray 4 (256) and 1200 dpi drop out. Tray 3 (2) now
// shows without the bank, since the new item 21 names only tray 4.
TEST_F(CapabilityQueries, HiddenOptionsAreLeftOutUntilTheirConditionFails) {
    Open(HiddenOptionsText());
    EXPECT_EQ(Bins(), (std::vector<uint16_t>{7, 1, 3, 2, 4}));
    EXPECT_EQ(Names(GetBinNames, kBinNameChars, 13).size(), 5u);
    EXPECT_EQ(Papers(), (std::vector<uint16_t>{8, 9, 11, 12, 13, 1, 5, 3, 7, 27}));
    EXPECT_EQ(Names(GetPaperNames, kPaperNameChars, 8).size(), 10u);
    // The size count follows the paper list, 10 instead of 11.
    EXPECT_EQ(GetPaperSizes(Ctx(), nullptr, 8), 10);
    EXPECT_EQ(Resolutions(kResolutionPairs), (std::vector<int32_t>{600, 600}));
    EXPECT_EQ(Resolutions(kResolutionCodes), (std::vector<int32_t>{3}));
    // The domestic driver type shows them again.
    SetOption(querytest::SettingOf("ZKT_DriverType"), querytest::OptionOf("RDMDRIVERTYPE_DOM"));
    EXPECT_EQ(Bins().size(), 6u);
    EXPECT_EQ(Papers().size(), 11u);
    EXPECT_EQ(Resolutions(kResolutionCodes), (std::vector<int32_t>{3, 4}));
}

// The same probe-and-fill check runs on three models, the last listing three resolution codes.
TEST_F(CapabilityQueries, EveryListGivesTheCountItsProbeGave) {
    Open();
    ExpectProbeEqualsFill(Ctx(), "sample");
    Open(HiddenOptionsText());
    ExpectProbeEqualsFill(Ctx(), "hidden options");
    Open(ResolutionBothText("IDS_RESOLUTION_600X600 IDS_RESOLUTION_1800X600 IDS_RESOLUTION_1200X1200"));
    ExpectProbeEqualsFill(Ctx(), "resolution codes");
}

// A module that answers events 30 and 33 with a nonzero cell.
int ListAllEvent(PrinterContext*, uint32_t event, void* param, void*) {
    if ((event != kEventListHiddenBins && event != kEventListHiddenResolutions) || !param) return 0;
    *static_cast<int32_t*>(param) = 1;
    return 1;
}
// The row has only an event procedure; its first field is 0 and its other procedures are null.
const FeatureModuleEntry kListAllRow[1] = {{0, nullptr, nullptr, nullptr, ListAllEvent}};
const FeatureModuleEntry* ListAllTable(int32_t* count) {
    *count = 1;
    return kListAllRow;
}

// With all six sources hidden, both bin queries give -1 and a passed buffer keeps its 0x5A5A.
TEST_F(CapabilityQueries, AllSourcesHiddenGiveNoBinsUnlessAModuleAsksForThem) {
    const std::string text = HiddenOptionsText(
        "IDS_SOURCE_AUTO IsExport NULL NULL IDS_SOURCE_TRAY1 IsExport NULL NULL IDS_SOURCE_TRAY2 IsExport NULL NULL "
        "IDS_SOURCE_TRAY3 IsExport NULL NULL IDS_SOURCE_TRAY4 IsExport NULL NULL IDS_SOURCE_MANUAL IsExport NULL NULL");
    Open(text);
    EXPECT_EQ(GetBinNumbers(Ctx(), nullptr, 13), -1);
    EXPECT_EQ(GetBinNames(Ctx(), nullptr, kBinNameChars, 13), -1);
    uint16_t untouched[1] = {0x5A5A};
    EXPECT_EQ(GetBinNumbers(Ctx(), untouched, 13), -1);
    EXPECT_EQ(untouched[0], 0x5A5A);

    // The hooks hand ListAllTable to the next Open in place of the core table.
    const ModuleHooks hooks{nullptr, ListAllTable};
    SetModuleHooks(&hooks);
    Open(text);
    // The hooks are cleared right after Open, and the lists below still honour the module, so the
    // context keeps the table it was opened with.
    SetModuleHooks(nullptr);
    EXPECT_EQ(Bins(), (std::vector<uint16_t>{7, 1, 3, 2, 256, 4}));
    // 1200 dpi is back through the resolution event, while the papers below have no such event.
    EXPECT_EQ(Resolutions(kResolutionCodes), (std::vector<int32_t>{3, 4}));
    // The paper list has no such event: its hidden option stays out.
    EXPECT_EQ(Papers().size(), 10u);
}

TEST_F(CapabilityQueries, ResolutionCodesOfOneSquareResolutionGiveOnePair) {
    // Codes 3, 18 and 21 are all 600 x 600 in the resolution table.
    Open(ResolutionBothText("IDS_RESOLUTION_600X600 IDS_RESOLUTION_1800X600 IDS_RESOLUTION_FIT2400X600"));
    // Codes 3, 18 and 21 are kept as three separate codes even though they share one resolution.
    EXPECT_EQ(Resolutions(kResolutionCodes), (std::vector<int32_t>{3, 18, 21}));
    // One pair, and the fill writes that one only: a caller's buffer of the
    // probed size is never written past.
    ASSERT_EQ(GetResolutionList(Ctx(), nullptr, kResolutionPairs), 1);
    // Eight entries are given where the probe asked for two ints, so each of entries 2 to 7 must
    // keep its -1.
    int32_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), -1);
    EXPECT_EQ(GetResolutionList(Ctx(), buffer, kResolutionPairs), 1);
    EXPECT_EQ(buffer[0], 600);
    EXPECT_EQ(buffer[1], 600);
    for (int i = 2; i < 8; ++i) EXPECT_EQ(buffer[i], -1) << i;

    // A pair repeats only after another resolution came between.
    Open(ResolutionBothText("IDS_RESOLUTION_600X600 IDS_RESOLUTION_1200X1200 IDS_RESOLUTION_1800X600"));
    EXPECT_EQ(Resolutions(kResolutionPairs), (std::vector<int32_t>{600, 600, 1200, 1200, 600, 600}));
    EXPECT_EQ(Resolutions(kResolutionCodes), (std::vector<int32_t>{3, 4, 18}));
}

TEST_F(CapabilityQueries, TheResolutionListFallsBackToTheDefaultResolution) {
    // rdmDstResolutionW Numeric at 0: no list.
    Open(ResolutionBothText("IDS_RESOLUTION_600X600"));
    Set(sid::rdmDstResolutionW, 0);
    // In codes mode the fallback entry is the dpi 600 itself, not the table code 3.
    EXPECT_EQ(Resolutions(kResolutionPairs), (std::vector<int32_t>{600, 600}));
    EXPECT_EQ(Resolutions(kResolutionCodes), (std::vector<int32_t>{600}));
    // No resolution feature at all.
    Open(Replaced(querytest::SampleText(), kSampleResolution, ""));
    EXPECT_EQ(Resolutions(kResolutionPairs), (std::vector<int32_t>{600, 600}));
    EXPECT_EQ(Resolutions(kResolutionCodes), (std::vector<int32_t>{600}));
    // Both Numeric: the current resolution, once.
    std::string both = ResolutionBothText("IDS_RESOLUTION_600X600");
    // Making the user-quality resolution Numeric too leaves no list anywhere, so the current
    // rdmDstResolutionW value of 1200 is answered.
    both = Replaced(both,
                    "*OpenUI *ZKT_IDC_USER_QUALITY_CHOICE_RESOLUTION: PickOne\r\n"
                    "*ZKT_IDC_USER_QUALITY_CHOICE_RESOLUTION: IDList { IDS_RESOLUTION_600X600 }\r\n"
                    "*DefaultZKT_IDC_USER_QUALITY_CHOICE_RESOLUTION: IDS_RESOLUTION_600X600\r\n",
                    "*OpenUI *ZKT_IDC_USER_QUALITY_CHOICE_RESOLUTION: Numeric\r\n*NumericValue: \"3 3 1 37\"\r\n");
    // This checks that building the variant text gave something to open.
    ASSERT_FALSE(both.empty());
    Open(both);
    Set(sid::rdmDstResolutionW, 1200);
    EXPECT_EQ(Resolutions(kResolutionPairs), (std::vector<int32_t>{1200, 1200}));
    EXPECT_EQ(Resolutions(kResolutionCodes), (std::vector<int32_t>{1200}));
    // Without a context at all.
    int32_t pair[2] = {};
    // Even with no context the query answers one entry, the default 600 × 600.
    EXPECT_EQ(GetResolutionList(nullptr, pair, kResolutionPairs), 1);
    EXPECT_EQ(pair[0], 600);
    EXPECT_EQ(pair[1], 600);
}

TEST_F(CapabilityQueries, CustomPaperExtentsInEitherDisplayUnit) {
    Open();
    // Both display units must give the same numbers, so the extents do not depend on rdmDspUnit.
    for (int32_t unit : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "rdmDspUnit " << unit);
        Set(sid::rdmDspUnit, unit);
        uint16_t pair[2] = {};
        // The packed answer puts the second value in the high 16 bits: (1480 << 16) | 900 =
        // 96994180, matching pair[0] 900 and pair[1] 1480.
        EXPECT_EQ(GetPaperExtent(Ctx(), pair, 4), (1480u << 16) | 900u);
        EXPECT_EQ(pair[0], 900);
        EXPECT_EQ(pair[1], 1480);
        EXPECT_EQ(GetPaperExtent(Ctx(), pair, 5), (6000u << 16) | 3050u);
        // With a null buffer and index 0 the packed answer equals that of index 5.
        EXPECT_EQ(GetPaperExtent(Ctx(), nullptr, 0), (6000u << 16) | 3050u);
        int32_t wide[2] = {};
        // The 32-bit form writes two int32 and returns 1 instead of a packed value, and its
        // indexes 0 and 1 give the pairs that index 4 and index 5 gave above.
        EXPECT_EQ(GetPaperExtent32(Ctx(), wide, 0), 1);
        EXPECT_EQ(wide[0], 900);
        EXPECT_EQ(wide[1], 1480);
        EXPECT_EQ(GetPaperExtent32(Ctx(), wide, 1), 1);
        EXPECT_EQ(wide[0], 3050);
        EXPECT_EQ(wide[1], 6000);
    }
}

TEST_F(CapabilityQueries, SingleAnswers) {
    // The copies maximum drops from 999 to 50 so the answer clearly comes from the model.
    std::string text = Replaced(querytest::SampleText(), "*NumericValue: 1 \"1 1 1 999\"", "*NumericValue: 1 \"1 1 1 50\"");
    // Vertical scale and edit-margin face features are inserted before the quality header so the
    // scale and margin ranges have data.
    text = Inserted(text, "*% ---------------------------------------------------------------- resolution and quality",
                    "*OpenUI *ZKT_IDC_PRESET_EDIT_SCALE_V: Numeric\r\n*NumericValue: \"100 100 50 200\"\r\n*CloseUI\r\n"
                    "*OpenUI *ZKT_IDC_EDIT_EDIT_MARGIN_FACE: Numeric\r\n*NumericValue: \"0 0 -100 300\"\r\n*CloseUI\r\n");
    ASSERT_FALSE(text.empty());
    Open(text);
    EXPECT_EQ(GetLandscapeAngle(Ctx()), 90);
    EXPECT_EQ(GetMaxCopies(Ctx()), 50);
    // The sample's duplex unit is installed; without it there is no duplex.
    EXPECT_EQ(HasDuplexOption(Ctx()), 1);
    Set(sid::rdmSourceOptionTypeDuplex, 0);
    EXPECT_EQ(HasDuplexOption(Ctx()), 0);
    Set(sid::rdmSourceOptionTypeDuplex, 1);
    EXPECT_EQ(HasDuplexOption(Ctx()), 1);
    // Feature presence is true for the paper size, and false for the TypeUnknown toner-save
    // feature and for rdmOutPaperSize.
    EXPECT_EQ(IsFeaturePresent(Ctx(), 0, sid::dmPaperSize), 1);
    EXPECT_EQ(IsFeaturePresent(Ctx(), 0, querytest::SettingOf("ZKT_IDC_PRINTQUALITY_CHOICE_TONERSAVE")), 0);  // TypeUnknown
    EXPECT_EQ(IsFeaturePresent(Ctx(), 0, sid::rdmOutPaperSize), 0);

    int32_t lo = -7, hi = -7;
    EXPECT_EQ(GetNumericRange(Ctx(), sid::dmCopies, &lo, &hi), 1);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 50);
    // Null outputs make the range query answer 0.
    EXPECT_EQ(GetNumericRange(Ctx(), sid::dmCopies, nullptr, nullptr), 0);
    // Paper size has no numeric range, so the query gives 0.
    EXPECT_EQ(GetNumericRange(Ctx(), sid::dmPaperSize, &lo, &hi), 0);

    // Scale: H "100 100 25 400 1 0" of the sample, V "100 100 50 200".
    int16_t minimum[2] = {}, maximum[2] = {};
    // Index 0 holds the horizontal scale and index 1 the vertical.
    ASSERT_EQ(GetScaleRange(Ctx(), minimum, maximum), 1);
    EXPECT_EQ(minimum[0], 25);
    EXPECT_EQ(minimum[1], 50);
    EXPECT_EQ(maximum[0], 400);
    EXPECT_EQ(maximum[1], 200);
    EXPECT_EQ(GetScaleRange(Ctx(), nullptr, nullptr), 0);

    // Binding margins: odd pages only in the model.
    int32_t v[4] = {-7, -7, -7, -7};
    // Asking for odd pages only succeeds with -100 to 300 from the face margin.
    EXPECT_EQ(GetBindingMarginRange(Ctx(), &v[0], &v[1], nullptr, nullptr), 1);
    EXPECT_EQ(v[0], -100);
    EXPECT_EQ(v[1], 300);
    v[0] = v[1] = -7;
    // Also asking for the even pages fails, and none of the four cells is written.
    EXPECT_EQ(GetBindingMarginRange(Ctx(), &v[0], &v[1], &v[2], &v[3]), 0);
    for (int32_t x : v) EXPECT_EQ(x, -7);  // nothing written on failure
    EXPECT_EQ(GetBindingMarginRange(Ctx(), nullptr, nullptr, nullptr, nullptr), 0);
    // The shift and creep ranges have no features in this model, so both queries give 0.
    EXPECT_EQ(GetShiftMarginRange(Ctx(), &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(GetCreepMarginRange(Ctx(), &v[0], nullptr, nullptr, nullptr), 0);

    // Without a copies feature the module's default maximum.
    Open(Replaced(querytest::SampleText(), "*OpenUI *ZKT_IDC_PRESET_EDIT_COPIES: Numeric\r\n*NumericValue: 1 \"1 1 1 999\"\r\n",
                  "*OpenUI *ZKT_IDC_PRESET_EDIT_COPIES: Boolean\r\n"));
    EXPECT_EQ(GetMaxCopies(Ctx()), 999);
    EXPECT_EQ(GetMaxCopies(nullptr), 999);
}

TEST_F(CapabilityQueries, WithoutAModelTheListsFail) {
    Open();
    // The image is set aside and put back at the end so the context is left as opened.
    ModelDescriptionImage* image = Ctx()->modelImage;
    Ctx()->modelImage = nullptr;
    EXPECT_EQ(GetBinNumbers(Ctx(), nullptr, 13), -1);
    EXPECT_EQ(GetBinNames(Ctx(), nullptr, kBinNameChars, 13), -1);
    EXPECT_EQ(GetPaperNumbers(Ctx(), nullptr, 8), -1);
    EXPECT_EQ(GetPaperNames(Ctx(), nullptr, kPaperNameChars, 8), -1);
    EXPECT_EQ(GetPaperSizes(Ctx(), nullptr, 8), -1);
    EXPECT_EQ(GetShownOptionValues(Ctx(), nullptr, 8), -1);
    // The resolution list still answers its one fallback pair without a model.
    EXPECT_EQ(GetResolutionList(Ctx(), nullptr, kResolutionPairs), 1);
    EXPECT_EQ(IsFeaturePresent(Ctx(), 0, 8), 0);
    EXPECT_EQ(GetMaxCopies(Ctx()), 999);
    Ctx()->modelImage = image;
}

TEST(ResolutionTable, Lookups) {
    // FindResolution gives the row of a code, or null for 0 and for 99, which have no row.
    const ResolutionEntry* row = FindResolution(37);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->xDpi, 1200);
    EXPECT_EQ(row->yDpi, 1200);
    EXPECT_EQ(FindResolution(0), nullptr);
    EXPECT_EQ(FindResolution(99), nullptr);
    // The lookup by dpi needs both values to match: 0 in either, or 600 × 1200, gives 0.
    EXPECT_EQ(FindResolutionByDpi(600, 600), 3);
    EXPECT_EQ(FindResolutionByDpi(150, 150), 33);
    EXPECT_EQ(FindResolutionByDpi(0, 600), 0);
    EXPECT_EQ(FindResolutionByDpi(600, 0), 0);
    EXPECT_EQ(FindResolutionByDpi(600, 1200), 0);
    // The lookup by x dpi alone gives a code for 300 but 0 for 0 and for 700.
    EXPECT_EQ(FindResolutionByXDpi(300), 1);
    EXPECT_EQ(FindResolutionByXDpi(0), 0);
    EXPECT_EQ(FindResolutionByXDpi(700), 0);
    // The next row after the given code with the same x dpi: after 3 comes 17, after 19 comes 36,
    // and for 300 after 1 comes 34.
    EXPECT_EQ(FindNextResolutionByXDpi(600, 3), 17);
    EXPECT_EQ(FindNextResolutionByXDpi(600, 19), 36);
    EXPECT_EQ(FindNextResolutionByXDpi(300, 1), 34);
    EXPECT_EQ(FindNextResolutionByXDpi(600, 23), 0);  // the last row
    EXPECT_EQ(FindNextResolutionByXDpi(600, 99), 0);  // no row of the code
    EXPECT_EQ(FindNextResolutionByXDpi(0, 3), 0);
}

}  // namespace
