// The escapes of the rendering module on the sample printer: what each one
// answers with a good, a short input and a short output, the stored values,
// the pass-through data in the job stream, the document-start text table and
// the data initialisation file's path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "gr64/escape_texts.h"
#include "gr64/escapes.h"
#include "tests/gr64/print_job_support.h"
#include "tests/gr64/record_stream_fixture.h"

namespace {

namespace sid = core::sid;
using corvel::DevicePdev;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kFill = 0xCD;
constexpr size_t kGuard = 8;
constexpr ULONG kFailed = 0xFFFFFFFFu;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Wide(const std::u16string& s) {
    Bytes b;
    for (char16_t c : s) {
        b.push_back(uint8_t(c & 0xFF));
        b.push_back(uint8_t(c >> 8));
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// One escape call: CJIN bytes of INPUT (null when NOINPUT), an output of
// OUTSIZE bytes (null when OUTSIZE is negative) followed by guard bytes.
struct Call {
    ULONG result = 0;
    Bytes out;          // the OUTSIZE bytes after the call
    bool guardIntact = true;
};

Call Escape(SURFOBJ* so, ULONG esc, const Bytes& input, size_t cjIn, long outSize, bool noInput = false) {
    Bytes in = input;
    // Zeros up to cjIn, then a byte past cjIn that must never be read as input.
    in.resize(std::max(in.size(), cjIn), 0);
    in.push_back(0xEE);
    Bytes out(outSize < 0 ? 0 : size_t(outSize) + kGuard, kFill);
    Call c;
    c.result = corvel::DrvEscape(so, esc, ULONG(cjIn), noInput ? nullptr : in.data(), ULONG(outSize < 0 ? 0 : outSize),
                                 outSize < 0 ? nullptr : out.data());
    if (outSize >= 0) {
        for (size_t i = size_t(outSize); i < out.size(); ++i) c.guardIntact = c.guardIntact && out[i] == kFill;
        out.resize(size_t(outSize));
    }
    c.out = out;
    return c;
}

Bytes Untouched(size_t n) { return Bytes(n, kFill); }

// A document-start text table of rows {value id, string id, text}, with its end row.
Bytes TextTable(const std::vector<std::pair<uint16_t, std::u16string>>& rows) {
    Bytes t;
    for (const auto& r : rows) {
        Bytes row(sizeof(corvel::EscapeTextEntry), 0);
        row[0] = uint8_t(r.first & 0xFF);
        row[1] = uint8_t(r.first >> 8);
        row[2] = 0x98;  // string id 15000, not compared
        row[3] = 0x3A;
        for (size_t i = 0; i < r.second.size(); ++i) {
            row[4 + 2 * i] = uint8_t(r.second[i] & 0xFF);
            row[5 + 2 * i] = uint8_t(r.second[i] >> 8);
        }
        t.insert(t.end(), row.begin(), row.end());
    }
    t.insert(t.end(), sizeof(corvel::EscapeTextEntry), 0);
    return t;
}

class Escapes : public corveltest::PrintJobTest {
protected:
    void SetUp() override {
        PrintJobTest::SetUp();
        corvel::ClearEscapeTexts();
        pdev = Enable();
        ASSERT_NE(pdev, nullptr);
        so = Surface(pdev);
        ctx = pdev->context;
    }
    void TearDown() override {
        corvel::ClearEscapeTexts();
        PrintJobTest::TearDown();
    }
    // The whole stored bytes of an 8-bit text setting, cut at its first zero,
    // and whether every byte after that zero is zero too.
    std::string Text(uint16_t id, bool* zeroFilled = nullptr) {
        core::SettingDescriptor* d = nullptr;
        const auto* p = reinterpret_cast<const char*>(core::GetSettingValue(ctx, id, &d));
        if (!p || !d) return "<none>";
        const size_t size = core::SettingSizeOf(d->typeWord);
        const std::string all(p, size);
        const size_t end = all.find('\0');
        if (zeroFilled) *zeroFilled = end != std::string::npos && all.find_first_not_of('\0', end) == std::string::npos;
        return all.substr(0, end);
    }
    void SetText(uint16_t id, const char16_t* text) {
        ASSERT_NE(core::SetSettingText(ctx, core::FindContextSetting(ctx, id), text), nullptr);
    }
    std::u16string DataDir() {
        WCHAR dir[MAX_PATH + 1] = {};
        EXPECT_NE(core::GetDataDir(dir, MAX_PATH, ctx), 0u);
        return dir;
    }

    DevicePdev* pdev = nullptr;
    SURFOBJ* so = nullptr;
    core::PrinterContext* ctx = nullptr;
};

TEST_F(Escapes, AnInvalidInstanceOrAnUnknownEscapeAnswers0) {
    SetLastError(0);
    EXPECT_EQ(corvel::DrvEscape(nullptr, corvel::kEscGetTechnology, 0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SURFOBJ stray{};
    uint32_t junk[4] = {1, 2, 3, 4};
    stray.dhpdev = reinterpret_cast<DHPDEV>(junk);
    SetLastError(0);
    Call c = Escape(&stray, corvel::kEscGetTechnology, {}, 0, 8);
    EXPECT_EQ(c.result, 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(c.out, Untouched(8));

    for (ULONG esc : {0u, 7u, 9u, 18u, 19u, 21u, 41u, 43u, 110u, 127u, 139u, 142u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(esc);
        c = Escape(so, esc, {0x11, 0, 0, 0}, 4, 32);
        EXPECT_EQ(c.result, 0u);
        EXPECT_EQ(c.out, Untouched(32));
    }
}

// Every escape with a good call, an input one byte short and an output one
// byte short. An answer is written only when the whole of it fits; an escape
// whose output is optional still does its work without one.
TEST_F(Escapes, EveryEscapeWithGoodShortInputAndShortOutput) {
    pdev->passThrough = 1;
    pdev->flags |= corvel::kPdevInDocument;
    pdev->printableWidth = 4760;
    pdev->printableLength = 6814;
    pdev->offsetX = 100;
    pdev->offsetY = 120;
    core::SetSettingValue(ctx, sid::dmDefaultSource, 7);
    core::SetSettingValue(ctx, sid::rdmPrnMethod, 5);
    core::SetSettingValue(ctx, sid::rdmAPIUseFlag, 1);
    const std::u16string dataIni = DataDir() + u"\\Marlit2.ini";

    struct Row {
        ULONG esc;
        Bytes input;     // the good input; its size is cjIn
        size_t outSize;  // what the answer needs (0: the escape writes nothing)
        ULONG good, shortInput, shortOutput;
        Bytes expected;  // the answer's bytes
    };
    const Row rows[] = {
        {8, {0x14, 0x00}, 0, 1, 0, 1, {}},
        {17, {0x05, 0, 0, 0}, 4, 1, kFailed, 1, {0x05, 0, 0, 0}},
        {19, {0x03, 0x00, 'a', 'b', 'c'}, 0, 3, kFailed, 3, {}},
        {20, {}, 5, 1, 1, 0, {'V', 'D', 'L', 'X', 0}},
        // 4760 = 0x1298, 6814 = 0x1A9E; no page started: offsets 0, 0.
        {42, {}, 16, 1, 1, 0, {0x98, 0x12, 0, 0, 0x9E, 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {111, B("1234"), 0, 1, 1, 1, {}},
        {112, B("Owner"), 0, 1, 1, 1, {}},
        {113, B("pw"), 0, 1, 1, 1, {}},
        {114, B("U1"), 0, 1, 1, 1, {}},
        {115, B("Doc"), 0, 1, 1, 1, {}},
        {116, B("0123"), 0, 1, 1, 1, {}},
        {117, B("12"), 0, 1, 1, 1, {}},
        {118, B("st"), 0, 1, 1, 1, {}},
        {119, {}, 2, 1, 1, 1, {0x07, 0x00}},
        {120, {}, 2, 1, 1, 1, {0x05, 0x00}},
        {121, Wide(dataIni), 0, 1, 1, 1, {}},
        {122, TextTable({{731, u"a"}, {733, u"b"}, {735, u"c"}}), 0, 1, 1, 1, {}},
        {123, B("alice"), 0, 1, 1, 1, {}},
        {124, B("k1"), 0, 1, 1, 1, {}},
        {125, B("p1"), 0, 1, 1, 1, {}},
        {126, {}, 2, 1, 1, 1, {0x01, 0x00}},
        {140, B(std::string("TOLVEN.LIB MASTER 1.71.04") + '\0'), 26, 1, 1, 0, {}},
        {141, B(std::string("Kelvast.DLL") + '\0'), 12, 1, 1, 0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.esc);
        // Escapes 140 and 141 take no input: the row's bytes are their answer.
        const bool answerInInput = r.esc == 140 || r.esc == 141;
        const Bytes input = answerInInput ? Bytes{} : r.input;
        const Bytes expected = answerInInput ? r.input : r.expected;
        const size_t outSize = r.outSize ? r.outSize : 16;

        Call good = Escape(so, r.esc, input, input.size(), long(outSize));
        EXPECT_EQ(good.result, r.good);
        EXPECT_TRUE(good.guardIntact);
        EXPECT_EQ(good.out, r.outSize ? expected : Untouched(outSize));

        if (!input.empty()) {
            Call shortIn = Escape(so, r.esc, input, input.size() - 1, long(outSize));
            EXPECT_EQ(shortIn.result, r.shortInput) << "short input";
            EXPECT_TRUE(shortIn.guardIntact);
            if (r.shortInput == kFailed || r.shortInput == 0) {
                EXPECT_EQ(shortIn.out, Untouched(outSize));
            }
        }
        if (r.outSize) {
            Call shortOut = Escape(so, r.esc, input, input.size(), long(r.outSize - 1));
            EXPECT_EQ(shortOut.result, r.shortOutput) << "short output";
            EXPECT_TRUE(shortOut.guardIntact);
            EXPECT_EQ(shortOut.out, Untouched(r.outSize - 1));
            Call noOut = Escape(so, r.esc, input, input.size(), -1);
            EXPECT_EQ(noOut.result, r.shortOutput) << "no output";
        }
    }
}

TEST_F(Escapes, QueryEscSupport) {
    struct Row {
        Bytes input;
        size_t cjIn;
        int16_t passThrough;
        ULONG answer;
    } rows[] = {
        {{17, 0}, 2, 0, 999},          // SETCOPYCOUNT: the largest copy count
        {{19, 0}, 2, 0, 0},            // pass-through only in a pass-through job
        {{19, 0}, 2, 1, 1},
        {{127, 0}, 2, 0, 0},
        {{8, 0}, 2, 0, 1},
        {{20, 0}, 2, 0, 1},
        {{42, 0}, 2, 0, 1},
        {{111, 0}, 2, 0, 1},
        {{126, 0}, 2, 0, 1},
        {{110, 0}, 2, 0, 0},
        {{140, 0}, 2, 0, 1},
        {{141, 0}, 2, 0, 1},
        {{142, 0}, 2, 0, 0},
        {{17, 0, 0, 0}, 4, 0, 999},    // a 32-bit number: its low 16 bits are read
        {{0x11, 0x01}, 2, 0, 0},       // 273: only the 16-bit number counts
        {{17, 0}, 1, 0, 0},            // too short for the number: no input
        {{17, 0}, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.input[0]) << " cjIn " << r.cjIn << " pass-through " << r.passThrough);
        pdev->passThrough = r.passThrough;
        EXPECT_EQ(Escape(so, corvel::kEscQuerySupport, r.input, r.cjIn, -1).result, r.answer);
    }
    EXPECT_EQ(Escape(so, corvel::kEscQuerySupport, {17, 0}, 2, -1, true).result, 0u);
}

TEST_F(Escapes, SetCopyCountKeepsTheCountBetween1And999) {
    struct Row {
        int32_t count;
        int16_t stored;
        Bytes out;
    } rows[] = {
        {0, 1, {1, 0, 0, 0}},
        {1000, 999, {0xE7, 0x03, 0, 0}},
        {-5, 1, {1, 0, 0, 0}},
        {1, 1, {1, 0, 0, 0}},
        {998, 998, {0xE6, 0x03, 0, 0}},
        {999, 999, {0xE7, 0x03, 0, 0}},
        {0x7FFFFFFF, 999, {0xE7, 0x03, 0, 0}},
        {INT32_MIN, 1, {1, 0, 0, 0}},
        {42, 42, {0x2A, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.count);
        const uint32_t v = uint32_t(r.count);
        Call c = Escape(so, corvel::kEscSetCopyCount, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}, 4, 4);
        EXPECT_EQ(c.result, 1u);
        EXPECT_EQ(c.out, r.out);
        EXPECT_EQ(int16_t(core::GetSettingValue(ctx, sid::dmCopies)), r.stored);
    }
    // Without input, or one too short for the count: 0xFFFFFFFF, nothing changes.
    core::SetSettingValue(ctx, sid::dmCopies, 3);
    EXPECT_EQ(Escape(so, corvel::kEscSetCopyCount, {9, 0, 0, 0}, 4, 4, true).result, kFailed);
    Call c = Escape(so, corvel::kEscSetCopyCount, {9, 0, 0, 0}, 3, 4);
    EXPECT_EQ(c.result, kFailed);
    EXPECT_EQ(c.out, Untouched(4));
    EXPECT_EQ(int16_t(core::GetSettingValue(ctx, sid::dmCopies)), 3);
    // Without an output the count is still stored.
    EXPECT_EQ(Escape(so, corvel::kEscSetCopyCount, {9, 0, 0, 0}, 4, -1).result, 1u);
    EXPECT_EQ(int16_t(core::GetSettingValue(ctx, sid::dmCopies)), 9);
}

TEST_F(Escapes, GetDeviceUnitsReportsTheOffsetsOnlyInsideAPage) {
    InstallSpool("VxSplFull.dll");
    Capture();
    ASSERT_TRUE(corvel::DrvStartDoc(so, const_cast<LPWSTR>(u"Units"), 4));
    pdev->printableWidth = 4760;
    pdev->printableLength = 6814;
    pdev->offsetX = 100;
    pdev->offsetY = 120;
    const Bytes outside = {0x98, 0x12, 0, 0, 0x9E, 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes inside = {0x98, 0x12, 0, 0, 0x9E, 0x1A, 0, 0, 0x64, 0, 0, 0, 0x78, 0, 0, 0};
    EXPECT_EQ(Escape(so, corvel::kEscGetDeviceUnits, {}, 0, 16).out, outside);
    ASSERT_TRUE(corvel::DrvStartPage(so));
    Call c = Escape(so, corvel::kEscGetDeviceUnits, {}, 0, 20);
    EXPECT_EQ(c.result, 1u);
    EXPECT_EQ(Bytes(c.out.begin(), c.out.begin() + 16), inside);
    EXPECT_EQ(Bytes(c.out.begin() + 16, c.out.end()), Untouched(4)) << "16 bytes and no more";
    ASSERT_TRUE(corvel::DrvSendPage(so));
    EXPECT_EQ(Escape(so, corvel::kEscGetDeviceUnits, {}, 0, 16).out, outside);
    EXPECT_TRUE(corvel::DrvEndDoc(so, 0));
}

// The 8-bit text escapes: the text up to its zero or the input's end, cut to
// the setting's size, the rest of the setting zero.
TEST_F(Escapes, TextEscapesStoreTheirTextWithinInputAndSetting) {
    struct Row {
        ULONG esc;
        uint16_t setting;
        std::string input;
        size_t cjIn;
        std::string stored;
    } rows[] = {
        {111, sid::rdmUserCode, "1234", 5, "1234"},
        {111, sid::rdmUserCode, std::string("123456789AB") + '\0', 12, "12345678"},  // 9 bytes with the zero
        {112, sid::rdmOwnerName, std::string("Owner\0junk", 10), 10, "Owner"},
        {113, sid::wdmJOBPassword, "pw12", 4, "pw12"},                                // no zero: cjIn ends it
        {114, sid::rdmUserID, "ABCDEF", 3, "ABC"},
        {115, sid::rdmDocumentName, "Report", 7, "Report"},
        {115, sid::rdmDocumentName, "Report", 0, ""},
        {116, sid::rdmTelNo, "0123-456", 9, "0123-456"},
        {118, sid::wdmStoredPassword, "secret", 7, "secret"},
        {123, sid::wdmAuthenticationUserName, "alice", 6, "alice"},
        {124, sid::wdmAuthenticationNetworkKey, "key-1", 6, "key-1"},
        {125, sid::wdmAuthenticationPassword, "p@ss", 5, "p@ss"},
        {125, sid::wdmAuthenticationPassword, std::string(300, 'x'), 300, std::string(192, 'x')},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.esc << " " << r.input.substr(0, 12) << " cjIn " << r.cjIn);
        SetText(r.setting, u"old");
        EXPECT_EQ(Escape(so, r.esc, B(r.input), r.cjIn, -1).result, 1u);
        bool zeroFilled = false;
        EXPECT_EQ(Text(r.setting, &zeroFilled), r.stored);
        EXPECT_TRUE(zeroFilled);
    }
    // Without input nothing is stored.
    SetText(sid::rdmOwnerName, u"old");
    EXPECT_EQ(Escape(so, corvel::kEscOwnerName, B("new"), 4, -1, true).result, 0u);
    EXPECT_EQ(Text(sid::rdmOwnerName), "old");
}

TEST_F(Escapes, PasswordsGoToTheWorkSettingsNotTheDeviceMode) {
    SetText(sid::rdmJOBPassword, u"");
    SetText(sid::rdmStoredPassword, u"");
    EXPECT_EQ(Escape(so, corvel::kEscJobPassword, B("1111"), 5, -1).result, 1u);
    EXPECT_EQ(Escape(so, corvel::kEscStoredPassword, B("2222"), 5, -1).result, 1u);
    EXPECT_EQ(Text(sid::wdmJOBPassword), "1111");
    EXPECT_EQ(Text(sid::wdmStoredPassword), "2222");
    EXPECT_EQ(Text(sid::rdmJOBPassword), "");
    EXPECT_EQ(Text(sid::rdmStoredPassword), "");
}

TEST_F(Escapes, TelLineTakesTheLeadingNumber) {
    struct Row {
        std::string input;
        size_t cjIn;
        uint32_t stored;
    } rows[] = {
        {"42", 3, 42}, {"  17 lines", 10, 17}, {"abc", 4, 0}, {"123", 2, 12}, {"+9", 2, 9}, {"3", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.input + " cjIn " + std::to_string(r.cjIn));
        core::SetSettingValue(ctx, sid::rdmTelLine, 77);
        EXPECT_EQ(Escape(so, corvel::kEscTelLine, B(r.input), r.cjIn, -1).result, 1u);
        EXPECT_EQ(uint32_t(core::GetSettingValue(ctx, sid::rdmTelLine)), r.stored);
    }
    core::SetSettingValue(ctx, sid::rdmTelLine, 77);
    EXPECT_EQ(Escape(so, corvel::kEscTelLine, B("5"), 2, -1, true).result, 0u);
    EXPECT_EQ(uint32_t(core::GetSettingValue(ctx, sid::rdmTelLine)), 77u);
}

TEST_F(Escapes, TheTextTableIsStoredByPosition) {
    // Rows in another order than the module's 731, 733, 735: texts go by position.
    const Bytes table = TextTable({{735, u"third"}, {731, u"first"}, {733, u"second"}});
    ASSERT_EQ(table.size(), 2104u);
    EXPECT_EQ(Escape(so, corvel::kEscTextTable, table, table.size(), -1).result, 1u);
    const corvel::EscapeTextEntry* t = corvel::GetEscapeTextTable();
    EXPECT_EQ(t[0].valueId, 731);
    EXPECT_EQ(Narrow(t[0].text), "third");
    EXPECT_EQ(Narrow(t[1].text), "first");
    EXPECT_EQ(Narrow(t[2].text), "second");

    // Only whole rows inside the input: the third row is cut off, its text stays.
    const Bytes next = TextTable({{731, u"A"}, {733, u"B"}, {735, u"C"}});
    EXPECT_EQ(Escape(so, corvel::kEscTextTable, next, 2 * 526 + 525, -1).result, 1u);
    EXPECT_EQ(Narrow(t[0].text), "A");
    EXPECT_EQ(Narrow(t[1].text), "B");
    EXPECT_EQ(Narrow(t[2].text), "second");

    // Without input: 1, and nothing changes.
    EXPECT_EQ(Escape(so, corvel::kEscTextTable, {}, 0, -1, true).result, 1u);
    EXPECT_EQ(Narrow(t[0].text), "A");
}

TEST_F(Escapes, TheDataIniPathIsTakenOnlyInsideTheDataDirectory) {
    const std::u16string dir = DataDir();
    const std::u16string before = core::GetDataIniPath(ctx);
    ASSERT_FALSE(before.empty());
    std::u16string dirSlashes = dir;
    for (char16_t& c : dirSlashes)
        if (c == u'\\') c = u'/';
    struct Row {
        std::u16string path;
        bool taken;
    } rows[] = {
        {dir + u"\\Other.ini", true},
        {dir + u"/sub/Other.ini", true},
        {dirSlashes + u"/Other.ini", true},
        {dir + u"\\..\\Escape.ini", false},
        {dir + u"/sub/../../Escape.ini", false},
        {dir + u"\\.\\Other.ini", false},
        {dir, false},
        {dir + u"\\", false},
        {dir + u"x\\Other.ini", false},
        {u"C:\\Windows\\Other.ini", false},
        {u"Other.ini", false},
        {u"", false},
        {dir + u"\\Other.ini:stream", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Narrow(r.path));
        const std::u16string now = core::GetDataIniPath(ctx);
        const Bytes in = Wide(r.path);
        EXPECT_EQ(Escape(so, corvel::kEscSetDataIniPath, in, in.size(), -1).result, r.taken ? 1u : 0u);
        EXPECT_EQ(std::u16string(core::GetDataIniPath(ctx)), r.taken ? r.path : now);
    }

    // The wide text ends at cjIn / 2 characters (an odd byte is left out).
    Bytes in = Wide(dir + u"\\Abcdef.ini");
    const size_t cut = (dir.size() + 4) * 2;  // up to "\Abc"
    EXPECT_EQ(Escape(so, corvel::kEscSetDataIniPath, in, cut + 1, -1).result, 1u);
    EXPECT_EQ(std::u16string(core::GetDataIniPath(ctx)), dir + u"\\Abc");

    // At most 259 characters are read.
    const std::u16string longName = dir + u"\\" + std::u16string(300, u'n');
    in = Wide(longName);
    EXPECT_EQ(Escape(so, corvel::kEscSetDataIniPath, in, in.size(), -1).result, 1u);
    EXPECT_EQ(std::u16string(core::GetDataIniPath(ctx)), longName.substr(0, 259));

    // Without input nothing changes.
    const std::u16string kept = core::GetDataIniPath(ctx);
    in = Wide(dir + u"\\New.ini");
    EXPECT_EQ(Escape(so, corvel::kEscSetDataIniPath, in, in.size(), -1, true).result, 0u);
    EXPECT_EQ(std::u16string(core::GetDataIniPath(ctx)), kept);
}

// Pass-through data on a device instance whose output is captured: the
// pending records first, then the bytes as they are.
class PassThroughData : public corveltest::RecordStreamTest {
protected:
    void SetUp() override {
        RecordStreamTest::SetUp();
        corveltest::g_writeFails = false;
        stream->write = corveltest::MaybeFailingOutput;
        pdev->passThrough = 1;
        pdev->pageNumber = 2;
        pdev->flags |= corvel::kPdevInDocument;
        so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    }
    void TearDown() override {
        corveltest::g_writeFails = false;
        RecordStreamTest::TearDown();
    }
    // A pending record of eight bytes 1..8.
    void PendingRecord() {
        uint8_t* r = corvel::ReserveRecord(stream, 8);
        ASSERT_NE(r, nullptr);
        for (int i = 0; i < 8; ++i) r[i] = uint8_t(i + 1);
    }
    SURFOBJ so{};
};

TEST_F(PassThroughData, PendingRecordsAreFlushedThenTheBytesGoRaw) {
    PendingRecord();
    const Bytes in = {0x04, 0x00, 0x1B, 'E', '\r', '\n', 0xAA};  // count 4; one byte beyond it
    EXPECT_EQ(Escape(&so, corvel::kEscPassThrough, in, in.size(), -1).result, 4u);
    const Bytes expected = {0xF5, 0, 0, 0, 0x08, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0x1B, 'E', '\r', '\n'};
    EXPECT_EQ(corveltest::g_output, expected);
    // Nothing pending: only the bytes.
    corveltest::g_output.clear();
    EXPECT_EQ(Escape(&so, corvel::kEscPassThrough, {0x02, 0x00, 'o', 'k'}, 4, -1).result, 2u);
    EXPECT_EQ(corveltest::g_output, (Bytes{'o', 'k'}));
    // A count of 0 writes nothing and answers 0.
    corveltest::g_output.clear();
    EXPECT_EQ(Escape(&so, corvel::kEscPassThrough, {0x00, 0x00}, 2, -1).result, 0u);
    EXPECT_TRUE(corveltest::g_output.empty());
}

TEST_F(PassThroughData, OnThePassThroughJobsFirstPageThePendingRecordsAreNotWritten) {
    pdev->pageNumber = 1;
    PendingRecord();
    EXPECT_EQ(Escape(&so, corvel::kEscPassThrough, {0x01, 0x00, 'Z'}, 3, -1).result, 1u);
    EXPECT_EQ(corveltest::g_output, (Bytes{'Z'}));
}

TEST_F(PassThroughData, MoreThanOneOutputPiece) {
    Bytes in = {0x88, 0x13};  // 5000
    for (int i = 0; i < 5000; ++i) in.push_back(uint8_t(i * 7));
    EXPECT_EQ(Escape(&so, corvel::kEscPassThrough, in, in.size(), -1).result, 5000u);
    EXPECT_EQ(corveltest::g_output, Bytes(in.begin() + 2, in.end()));
}

TEST_F(PassThroughData, ACountBeyondTheInputOrNoDocumentIsRefused) {
    PendingRecord();
    struct Row {
        Bytes input;
        size_t cjIn;
        bool noInput;
    } rows[] = {
        {{0x05, 0x00, 'a', 'b', 'c', 'd', 'e'}, 6, false},  // 4 bytes after the count
        {{0xFF, 0xFF, 'a'}, 3, false},
        {{0x01, 0x00, 'a'}, 1, false},                       // no room for the count
        {{0x01, 0x00, 'a'}, 0, false},
        {{0x01, 0x00, 'a'}, 3, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cjIn);
        EXPECT_EQ(Escape(&so, corvel::kEscPassThrough, r.input, r.cjIn, -1, r.noInput).result, kFailed);
    }
    pdev->flags &= ~corvel::kPdevInDocument;
    EXPECT_EQ(Escape(&so, corvel::kEscPassThrough, {0x01, 0x00, 'a'}, 3, -1).result, kFailed);
    // Nothing was written and the record is still pending; no write failed.
    EXPECT_TRUE(corveltest::g_output.empty());
    EXPECT_EQ(stream->reservedBytes, 8u);
    EXPECT_EQ(pdev->flags & corvel::kPdevWriteFailed, 0u);
}

TEST_F(PassThroughData, RefusedWithoutThePassThroughFlag) {
    pdev->passThrough = 0;
    PendingRecord();
    EXPECT_EQ(Escape(&so, corvel::kEscPassThrough, {0x01, 0x00, 'a'}, 3, -1).result, 0u);
    EXPECT_TRUE(corveltest::g_output.empty());
    EXPECT_EQ(stream->reservedBytes, 8u);
}

TEST_F(PassThroughData, AFailedWriteSetsWriteFailed) {
    corveltest::g_writeFails = true;
    EXPECT_EQ(Escape(&so, corvel::kEscPassThrough, {0x01, 0x00, 'a'}, 3, -1).result, kFailed);
    EXPECT_NE(pdev->flags & corvel::kPdevWriteFailed, 0u);
    // The output stays cut: later data is refused even when the output recovers.
    corveltest::g_writeFails = false;
    EXPECT_EQ(Escape(&so, corvel::kEscPassThrough, {0x01, 0x00, 'b'}, 3, -1).result, kFailed);
    EXPECT_TRUE(corveltest::g_output.empty());
}

TEST_F(PassThroughData, AFailedFlushOfThePendingRecordsSetsWriteFailed) {
    PendingRecord();
    corveltest::g_writeFails = true;
    EXPECT_EQ(Escape(&so, corvel::kEscPassThrough, {0x01, 0x00, 'a'}, 3, -1).result, kFailed);
    EXPECT_NE(pdev->flags & corvel::kPdevWriteFailed, 0u);
    EXPECT_TRUE(corveltest::g_output.empty());
}

}  // namespace
