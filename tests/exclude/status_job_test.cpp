// Status items for the job type, the user ID and the job actions through the
// dispatchers: the job-type validation table, the identity values to and
// from the job-control plug-in, what a refused set leaves behind, and the
// record bounds of the revisions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/devmode/validation.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"
#include "tests/exclude/api_fixture.h"

namespace {

using namespace core::sid;
using core::PrinterContext;
namespace fs = std::filesystem;

// A job-type record of 484 bytes (the largest revision).
struct JobRecord {
    uint8_t b[484];
    explicit JobRecord(uint32_t revision, uint32_t type = 0, uint32_t flags = 0) {
        std::memset(b, 0, sizeof b);
        Word(0, revision);
        Word(4, type);
        Word(8, flags);
    }
    void Word(size_t at, uint32_t v) { std::memcpy(b + at, &v, 4); }
    uint32_t Word(size_t at) const {
        uint32_t v;
        std::memcpy(&v, b + at, 4);
        return v;
    }
    void Text(size_t at, const char* t) { std::memcpy(b + at, t, std::strlen(t)); }
    std::string TextAt(size_t at) const { return std::string(reinterpret_cast<const char*>(b + at)); }
};

class JobTypeTest : public apitest::JobControlApiTest {
protected:
    // The sample model with a JOB password of at most 4 characters.
    void InstallShortPasswordModel() {
        std::string model = ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
        const std::string from = "*StringValue: 8 ASCII | Password";
        const size_t at = model.find(from);
        ASSERT_NE(at, std::string::npos);
        model.replace(at, from.size(), "*StringValue: 4 ASCII | Password");
        WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + u"VDLXOF1.VDL"), model);
    }
    static std::string TextOf(PrinterContext* ctx, int16_t id) {
        char t[300];
        vimbar::GetTextSettingA(ctx, id, t, sizeof t);
        return t;
    }
};

// ---- the validation table ----------------------------------------------------------------------

struct JobCase {
    const char* name;
    bool shortPasswords;  // the model takes JOB passwords of at most 4 digits
    uint32_t revision;
    uint32_t type;
    uint32_t flags;
    size_t at1;  // first text field, 0 none
    const char* text1;
    size_t at2;  // second text field, 0 none
    const char* text2;
    int32_t result;  // 0 accepted, else -1 with error
    int32_t error;
};
void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

class JobTypeTable : public JobTypeTest, public ::testing::WithParamInterface<JobCase> {};

TEST_P(JobTypeTable, SetAcceptsOrRefuses) {
    const JobCase& c = GetParam();
    if (c.shortPasswords) InstallShortPasswordModel();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    ASSERT_EQ(vimbar::JobPasswordLimit(ctx), c.shortPasswords ? 4 : 8);
    ASSERT_EQ(core::IsSettingValueAllowed(rdmPrnMethod, int32_t(c.type), ctx), 1) << "the model offers the type";
    const uint32_t before = uint32_t(core::GetSettingValue(ctx, rdmPrnMethod));
    JobRecord r(c.revision, c.type, c.flags);
    if (c.at1) r.Text(c.at1, c.text1);
    if (c.at2) r.Text(c.at2, c.text2);
    EXPECT_EQ(VDLXDrvSetStatus(h, 10, r.b, nullptr, 0), c.result);
    if (c.result == 0) {
        EXPECT_EQ(core::GetSettingValue(ctx, rdmPrnMethod), c.type);
    } else {
        EXPECT_EQ(VDLXDrvGetLastError(h), c.error);
        EXPECT_EQ(core::GetSettingValue(ctx, rdmPrnMethod), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JobTypeTable,
    ::testing::Values(
        JobCase{"eight_digits_long_model", false, 2, 1, 0x81, 12, "USER1", 390, "123456", 0, 0},
        JobCase{"eight_digits_short_model", true, 2, 1, 0x81, 12, "USER1", 390, "123456", -1, 7},
        JobCase{"four_digits_short_model", true, 2, 1, 0x81, 12, "USER1", 390, "1234", 0, 0},
        JobCase{"three_digits", false, 2, 1, 0x81, 12, "USER1", 390, "123", -1, 7},
        JobCase{"letters_in_password", false, 2, 1, 0x81, 12, "USER1", 390, "12a4", -1, 7},
        JobCase{"rev1_on_long_model", false, 1, 1, 0x3, 12, "USER1", 21, "1234", -1, 7},
        JobCase{"rev1_on_short_model", true, 1, 1, 0x3, 12, "USER1", 21, "1234", 0, 0},
        JobCase{"rev1_five_digit_field", true, 1, 1, 0x3, 12, "USER1", 21, "123", -1, 7},
        JobCase{"rev1_flag_0x80_masked", true, 1, 1, 0x81, 12, "USER1", 390, "1234", -1, 7},
        JobCase{"space_in_user_id", false, 2, 1, 0x81, 12, "US ER", 390, "1234", -1, 7},
        JobCase{"empty_user_id_type1", false, 2, 1, 0x81, 0, "", 390, "1234", -1, 7},
        JobCase{"normal_empty_user_id", false, 2, 0, 0x1, 0, "", 0, "", 0, 0},
        JobCase{"normal_space_in_user_id", false, 2, 0, 0x1, 12, "a b", 0, "", -1, 7},
        JobCase{"stored_empty_password", false, 2, 3, 0x4, 0, "", 0, "", 0, 0},
        JobCase{"stored_four_digits", false, 2, 3, 0x4, 26, "4321", 0, "", 0, 0},
        JobCase{"stored_two_digits", false, 2, 3, 0x4, 26, "43", 0, "", -1, 7},
        JobCase{"stored_quote_in_owner", false, 2, 3, 0x8, 31, "a\"b", 0, "", -1, 7},
        JobCase{"stored_eight_digits", false, 2, 3, 0x100, 399, "12345678", 0, "", 0, 0},
        JobCase{"stored_eight_digits_short", true, 2, 3, 0x100, 399, "12345678", 0, "", -1, 7}));

// Types the model does not offer, and the two the value map never offers.
TEST_F(JobTypeTest, TypesOutsideTheModelAreRefused) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    for (uint32_t type : {4u, 6u, 11u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(type);
        JobRecord r(2, type, 0);
        EXPECT_EQ(VDLXDrvSetStatus(h, 10, r.b, nullptr, 0), -1);
        EXPECT_EQ(VDLXDrvGetLastError(h), 7);
    }
}

// A type-1 set without password fields takes the plug-in's JOB password, which
// must have at least 4 characters.
TEST_F(JobTypeTest, PasswordFromThePlugin) {
    InstallJobControl();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    JobRecord r(2, 1, 0x1);
    r.Text(12, "USER1");
    WriteHostFile(script_, "item 3 text 123\n");
    EXPECT_EQ(VDLXDrvSetStatus(h, 10, r.b, nullptr, 0), -1);
    WriteHostFile(script_, "item 3 text 9876\n");
    EXPECT_EQ(VDLXDrvSetStatus(h, 10, r.b, nullptr, 0), 0);
}

// The identity values reach the plug-in, and a get reads them back from it.
TEST_F(JobTypeTest, IdentityValuesReachThePluginAndComeBack) {
    InstallJobControl();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    MakeDataFolder(ctx);
    JobRecord r(2, 3, 0x1 | 0x8 | 0x10 | 0x100);
    r.Text(12, "USER7");
    r.Text(31, "Owner");
    r.Text(48, "Report");
    r.Text(399, "55667788");
    fs::remove(log_);
    ASSERT_EQ(VDLXDrvSetStatus(h, 10, r.b, nullptr, 0), 0);
    EXPECT_TRUE(Logged("set 4 ")) << "user ID";
    EXPECT_TRUE(LogMentions("text USER7"));
    EXPECT_TRUE(LogMentions("text Owner"));
    EXPECT_TRUE(LogMentions("text Report"));
    EXPECT_TRUE(Logged("set 8 ")) << "stored-job password";
    EXPECT_EQ(TextOf(ctx, rdmUserID), "USER7");

    // The plug-in's values are what a get reports.
    WriteHostFile(script_, "item 4 text PLUGU\nitem 2 text PlugOwner\nitem 5 text PlugDoc\nitem 8 text 2468\n");
    JobRecord got(0);
    std::memset(got.b, 0x5A, sizeof got.b);
    ASSERT_EQ(VDLXDrvGetStatus(h, 10, got.b, 3), 484);
    EXPECT_EQ(got.Word(0), 3u);
    EXPECT_EQ(got.Word(4), 3u);
    EXPECT_EQ(got.Word(8), 0x1F9u | 0x7E00u);
    EXPECT_EQ(got.TextAt(12), "PLUGU");
    EXPECT_EQ(got.TextAt(31), "PlugOwner");
    for (size_t at : {48u, 408u, 425u, 451u}) EXPECT_EQ(got.TextAt(at), "PlugDoc") << at;
    EXPECT_EQ(got.TextAt(26), "") << "flag 0x4 is not reported at revision 2 and above";
    EXPECT_EQ(got.TextAt(399), "2468");
    for (size_t at : {442u, 468u}) EXPECT_EQ(got.TextAt(at), "2468") << at;

    // Item 26 alone.
    JobRecord id(1);
    std::memset(id.b, 0x5A, sizeof id.b);
    EXPECT_EQ(VDLXDrvGetStatus(h, 26, id.b, 0), 392);
    EXPECT_EQ(id.Word(8), 1u);
    EXPECT_EQ(id.TextAt(12), "PLUGU");
}

// A set refused after the procedure ran (the check disagrees, or the
// procedure refuses late) writes neither the print method to the data
// initialisation file nor any identity value to the plug-in.
TEST_F(JobTypeTest, RefusedSetLeavesStoresAndPluginAlone) {
    InstallJobControl();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    MakeDataFolder(ctx);
    const WCHAR* ini = core::GetDataIniPath(ctx);
    // Type 9 with a bad password, after a good user ID: refused with error 11.
    JobRecord r(3, 9, 0x1 | 0x800);
    r.Text(12, "USER9");
    r.Text(399, "12a4");
    fs::remove(log_);
    if (core::IsSettingValueAllowed(rdmPrnMethod, 9, ctx) == 1) {
        EXPECT_EQ(VDLXDrvSetStatus(h, 10, r.b, nullptr, 0), -1);
        EXPECT_EQ(VDLXDrvGetLastError(h), 11);
    }
    // Type 1 with a good password but a failing check: the model refuses the
    // type when the rules move the print method; here the user ID is empty.
    JobRecord bad(2, 1, 0x80);
    bad.Text(390, "1234");
    EXPECT_EQ(VDLXDrvSetStatus(h, 10, bad.b, nullptr, 0), -1);
    EXPECT_EQ(int(GetPrivateProfileIntW(TEXT("P1"), TEXT("PrnMethod"), -1, ini)), -1);
    EXPECT_FALSE(Logged("set ")) << "nothing handed to the plug-in";
    EXPECT_EQ(core::GetSettingValue(ctx, rdmPrnMethod), 0u);

    // The same set accepted writes both.
    bad.Word(8, 0x81);
    bad.Text(12, "USER1");
    ASSERT_EQ(VDLXDrvSetStatus(h, 10, bad.b, nullptr, 0), 0);
    EXPECT_EQ(int(GetPrivateProfileIntW(TEXT("P1"), TEXT("PrnMethod"), -1, ini)), 1);
    EXPECT_TRUE(Logged("set 4 "));
    // The password never lands in the data initialisation file.
    const std::string file = ReadHostFile(Host(std::u16string(reinterpret_cast<const char16_t*>(ini))));
    EXPECT_EQ(file.find("1234"), std::string::npos) << file;
}

// A printer installed with its data folder keeps the print method in the data
// initialisation file from the start. The set's merge reads that store again
// before the set's own value is written there; the set's value still wins.
TEST_F(JobTypeTest, StoredPrintMethodDoesNotUndoTheSet) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    MakeDataFolder(ctx);
    const WCHAR* ini = core::GetDataIniPath(ctx);
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("P1"), TEXT("PrnMethod"), TEXT("0"), ini));
    JobRecord r(2, 1, 0x81);
    r.Text(12, "USER1");
    r.Text(390, "123456");
    ASSERT_EQ(VDLXDrvSetStatus(h, 10, r.b, nullptr, 0), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmPrnMethod), 1u);
    EXPECT_EQ(int(GetPrivateProfileIntW(TEXT("P1"), TEXT("PrnMethod"), -1, ini)), 1);
    JobRecord back(2);
    EXPECT_EQ(VDLXDrvGetStatus(h, 10, back.b, 2), 408);
    EXPECT_EQ(back.Word(4), 1u);
    EXPECT_EQ(back.TextAt(390), "123456");
}

// What a set procedure stores and hands to the plug-in waits for the set to
// be accepted: dropped, nothing happened; carried out, both are written.
TEST_F(JobTypeTest, WritesWaitForTheAcceptedSet) {
    InstallJobControl();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    MakeDataFolder(ctx);
    const WCHAR* ini = core::GetDataIniPath(ctx);
    JobRecord r(2, 1, 0x81);
    r.Text(12, "USER1");
    r.Text(390, "1234");
    for (bool accepted : {false, true}) {
        SCOPED_TRACE(accepted);
        fs::remove(log_);
        vimbar::CallPrinter printer(ctx, 0);
        vimbar::BeginDeferredWrites(ctx);
        ASSERT_EQ(vimbar::SetJobTypeStatus(ctx, 10, r.b, nullptr, 0), 1);
        EXPECT_EQ(int(GetPrivateProfileIntW(TEXT("P1"), TEXT("PrnMethod"), -1, ini)), -1);
        EXPECT_FALSE(Logged("set "));
        vimbar::EndDeferredWrites(ctx, accepted);
        EXPECT_EQ(int(GetPrivateProfileIntW(TEXT("P1"), TEXT("PrnMethod"), -1, ini)), accepted ? 1 : -1);
        EXPECT_EQ(Logged("set 4 "), accepted);
        EXPECT_EQ(Logged("set 3 "), accepted) << "JOB password";
    }
}

// A revision-1 get writes nothing beyond its 392 bytes; on a model with
// 8-digit passwords it is refused with error 6.
TEST_F(JobTypeTest, RevisionOneGetStaysInItsRecord) {
    InstallShortPasswordModel();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    vimbar::SetTextSettingA(ctx, rdmDocumentName, "Doc");
    JobRecord got(0);
    std::memset(got.b, 0x77, sizeof got.b);
    EXPECT_EQ(VDLXDrvGetStatus(h, 10, nullptr, 1), 392);
    EXPECT_EQ(VDLXDrvGetStatus(h, 10, got.b, 1), 392);
    EXPECT_EQ(got.Word(8), 0x7Fu);
    EXPECT_EQ(got.TextAt(48), "Doc");
    for (size_t i = 392; i < sizeof got.b; ++i) ASSERT_EQ(got.b[i], 0x77) << i;
}

TEST_F(JobTypeTest, RevisionOneGetRefusedForLongPasswords) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    JobRecord got(0);
    EXPECT_EQ(VDLXDrvGetStatus(h, 10, got.b, 1), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 6);
    EXPECT_EQ(VDLXDrvGetStatus(h, 10, got.b, 2), 408);
}

// Record revisions need their levels.
TEST_F(JobTypeTest, RevisionsNeedTheirLevels) {
    InstallShortPasswordModel();
    const int32_t h = Open("P1", 12);
    ASSERT_NE(h, 0);
    JobRecord got(0);
    EXPECT_EQ(VDLXDrvGetStatus(h, 10, got.b, 2), 408);
    EXPECT_EQ(VDLXDrvGetStatus(h, 10, got.b, 3), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 6);
    JobRecord r(3, 0, 0);
    EXPECT_EQ(VDLXDrvSetStatus(h, 10, r.b, nullptr, 0), -1);
}

// A field without its terminator is never read beyond the field.
TEST_F(JobTypeTest, UnterminatedFieldIsRefused) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    JobRecord r(2, 0, 0x1);
    std::memset(r.b + 12, 'A', 9);  // the user ID field full, no terminator
    EXPECT_EQ(VDLXDrvSetStatus(h, 10, r.b, nullptr, 0), -1);
    r.b[20] = 0;
    EXPECT_EQ(VDLXDrvSetStatus(h, 10, r.b, nullptr, 0), 0);
    EXPECT_EQ(TextOf(vimbar::ContextOfHandle(h), rdmUserID), "AAAAAAAA");
}

// Item 26: empty is fine for a normal print, not for a held one.
TEST_F(JobTypeTest, UserIdItem) {
    InstallJobControl();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    JobRecord r(1, 0, 0);
    EXPECT_EQ(VDLXDrvSetStatus(h, 26, r.b, nullptr, 0), 0);
    core::SetSettingValue(ctx, rdmPrnMethod, 1);
    EXPECT_EQ(VDLXDrvSetStatus(h, 26, r.b, nullptr, 0), -1);
    r.Text(12, "a b");
    EXPECT_EQ(VDLXDrvSetStatus(h, 26, r.b, nullptr, 0), -1);
    std::memset(r.b + 12, 0, 9);
    r.Text(12, "Ab12");
    fs::remove(log_);
    EXPECT_EQ(VDLXDrvSetStatus(h, 26, r.b, nullptr, 0), 0);
    EXPECT_EQ(TextOf(ctx, rdmUserID), "Ab12");
    EXPECT_TRUE(LogMentions("set 4 ") && LogMentions("text Ab12"));
}

// Item 29 needs the job-binding companion application.
TEST_F(JobTypeTest, MergeActionNeedsTheCompanionApp) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    for (uint32_t v : {0u, 1u}) {
        VdlxValueRecord r = Value(v);
        EXPECT_EQ(VDLXDrvSetStatus(h, 29, &r, nullptr, 0), -1);
        EXPECT_EQ(VDLXDrvGetLastError(h), 7);
    }
    VdlxValueRecord got{};
    EXPECT_EQ(VDLXDrvGetStatus(h, 29, &got, 0), 32);
}

}  // namespace
