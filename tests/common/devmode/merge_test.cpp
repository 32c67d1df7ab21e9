// Building defaults and merging device modes into a context that has no model
// description: the header verdicts, what the merge keeps from the context,
// outside device modes with bad sizes, and the public-field merge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/devmode/public_fields.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

using namespace core;

namespace {

// Builds a default settings context, then checks what `MergeDevmode`, `MergePublicDevmodeFields`,
// `PublicFieldsToSettings` and `DuplexToPublicField` leave in `ctx_->devmode` and in the numbered
// settings. Each test starts from the base fixture's context, `InitDefaultSettings`, and the two
// settings written in `SetUp`. Incoming buffers are copies of the context's own device mode,
// edited and passed back in. `LastMergeVerdict` reports what the most recent merge did with the
// incoming private part. That verdict, the return value and byte comparisons of the context buffer
// are the test's evidence.
class DevmodeMergeTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        // The base `SetUp` must run first, because it provides the `ctx_` that
        // `InitDefaultSettings` fills.
        SettingsContextTest::SetUp();
        InitDefaultSettings(ctx_);
        // Without a model the identity settings are not set by the defaults.
        SetSettingValue(ctx_, 35, 117);
        SetSettingValue(ctx_, 242, 1);
    }
    // 1236 is the 220-byte public part plus the 1016-byte private part. The header test reads
    // these same two sizes back at offsets 363 and 353.
    std::vector<BYTE> Own() const { return std::vector<BYTE>(ctx_->devmode, ctx_->devmode + 1236); }
    // The comparison covers the full 11176-byte buffer, so a merge that writes past the private
    // part is also caught.
    std::vector<BYTE> Whole() const { return std::vector<BYTE>(ctx_->devmode, ctx_->devmode + 11176); }
    // The terminating NUL is copied too, so the caller must leave `strlen + 1` bytes of room at
    // `at`.
    static void Text(std::vector<BYTE>& b, size_t at, const char* s) { std::memcpy(b.data() + at, s, std::strlen(s) + 1); }
    int16_t Public(size_t offset) const { return ReadLeS16(ctx_->devmode + offset); }
    uint32_t Fields() const { return ReadLe32(ctx_->devmode + dmo::Fields); }
    // The double cast reinterprets the raw 32-bit setting as signed, so a stored value above
    // 0x7FFFFFFF reads back as negative.
    int32_t Value(uint16_t id) { return int32_t(uint32_t(GetSettingValue(ctx_, id))); }
};

TEST_F(DevmodeMergeTest, DefaultsStampTheHeaderAndEnvironment) {
    const BYTE* dm = ctx_->devmode;
    // The private part begins at offset 220, straight after the public part, with a four-byte tag.
    // The fields at 349 to 365 sit at odd offsets, so they are read byte by byte as little-endian
    // values.
    EXPECT_EQ(0, std::memcmp(dm + 220, "VDLX", 4));
    EXPECT_EQ(ReadLe32(dm + 349), 0x76697270u);
    EXPECT_EQ(ReadLe32(dm + 353), 1016u);
    EXPECT_EQ(ReadLe32(dm + 357), 332u);
    EXPECT_EQ(ReadLe16(dm + 361), 0);
    EXPECT_EQ(ReadLe16(dm + 363), 1236);
    EXPECT_EQ(ReadLe16(dm + 365), 6500);
    EXPECT_STREQ(reinterpret_cast<const char*>(dm + 228), "Marlit.ini");
    EXPECT_STREQ(reinterpret_cast<const char*>(dm + 244), "01.00");
    EXPECT_STREQ(reinterpret_cast<const char*>(dm + 260), "01.00");
    EXPECT_EQ(dm[276], 0);
    EXPECT_EQ(dm[284], 0);
    // Public defaults of the driver (no model describes them here).
    EXPECT_EQ(ReadLe16(dm + 64), 0x401);
    EXPECT_EQ(ReadLe16(dm + 66), 0x400);
    EXPECT_EQ(ReadLe16(dm + 68), 220);
    EXPECT_EQ(ReadLe16(dm + 70), 1016);
    EXPECT_EQ(Public(dmo::Orientation), 1);
    EXPECT_EQ(Public(dmo::PaperSize), 9);
    EXPECT_EQ(Public(dmo::Copies), 1);
    EXPECT_EQ(Public(dmo::DefaultSource), 7);
    // The print quality follows rdmDstResolutionW (SpreadResolution of the
    // paper refresh); the per-setting handler pass sets that one.
    EXPECT_EQ(Public(dmo::PrintQuality), Value(38));
    EXPECT_EQ(Public(dmo::Color), 2);
    EXPECT_EQ(Public(dmo::Duplex), 1);
    EXPECT_EQ(Public(dmo::YResolution), Value(38));
    EXPECT_EQ(Public(dmo::TTOption), 3);
    EXPECT_EQ(ReadLe16(dm + dmo::FormName), u'A');
    EXPECT_EQ(ReadLe16(dm + dmo::FormName + 2), u'4');
    EXPECT_EQ(ReadLe16(dm + dmo::FormName + 4), 0);
    // Environment bytes: call source 1, Windows 2000 and later 2, set-up 1.
    EXPECT_EQ(dm[1219], 1);
    EXPECT_EQ(dm[1220], 2);
    EXPECT_EQ(dm[1221], 1);
    EXPECT_EQ(dm[1222], 0);
    EXPECT_EQ(dm[1235], 0);
}

// The incoming buffer differs from the context only in its orientation (2). Any flag value that
// lacks the merge bits must therefore leave every byte in place while still returning 1.
TEST_F(DevmodeMergeTest, FlagsWithoutMergeBitsChangeNothing) {
    std::vector<BYTE> before = Whole();
    std::vector<BYTE> incoming = Own();
    WriteLe16(incoming.data() + dmo::Orientation, 2);
    // 0x2220000A with 0x2000000 and 0x8 cleared gives 0x20200002, the last flag value tried.
    for (uint32_t flags : {0u, 0x4u, 0x10000000u, 0x2220000Au & ~0x2000008u}) {
        EXPECT_EQ(MergeDevmode(ctx_, incoming.data(), incoming.size(), flags), 1);
        EXPECT_EQ(Whole(), before) << std::hex << flags;
    }
}

TEST_F(DevmodeMergeTest, OwnDevmodeRoundTripsAndKeepsTheEnvironment) {
    std::vector<BYTE> incoming = Own();
    Text(incoming, pho::HFString, "HEADER");
    // Environment bytes are indexed as 1218 plus (id − 726), so ids 727 to 743 cover offsets 1219
    // to 1235, all set to 0xAA here.
    for (uint16_t id = 727; id <= 743; ++id) incoming[1218 + (id - 726)] = 0xAA;
    WriteLe32(incoming.data() + pho::FrontFunc, 0x12345678);
    // The snapshot starts at 1218, so entry `id − 726` lines up with offset `1218 + (id − 726)` in
    // the merged buffer.
    std::vector<BYTE> contextEnv(ctx_->devmode + 1218, ctx_->devmode + 1236);

    ASSERT_EQ(MergeDevmode(ctx_, incoming.data(), incoming.size(), kMergeApplicationDevmode), 1);
    EXPECT_EQ(LastMergeVerdict(), 0);
    const BYTE* dm = ctx_->devmode;
    EXPECT_STREQ(reinterpret_cast<const char*>(dm + pho::HFString), "HEADER");
    // Only these ids are checked to keep the context's bytes against the incoming 0xAA. Offset
    // 1229 (id 737) is checked separately to come from the incoming buffer.
    for (uint16_t id : {727, 728, 729, 730, 731, 732, 735, 739, 741, 742, 743})
        EXPECT_EQ(dm[1218 + (id - 726)], contextEnv[id - 726]) << id;
    EXPECT_EQ(dm[1218 + (737 - 726)], 0xAA);  // not among the kept bytes
    // `FrontFunc` is written as 0x12345678 but reads back as 0, so the merge does not keep this
    // field from the incoming buffer.
    EXPECT_EQ(ReadLe32(dm + pho::FrontFunc), 0u);
    // 6500 is the same value the header test reads at offset 365.
    EXPECT_EQ(ReadLe16(dm + pho::Area3Offset), 6500);

    // Every private setting survives a second round trip unchanged.
    std::vector<BYTE> again = Own();
    ASSERT_EQ(MergeDevmode(ctx_, again.data(), again.size(), kMergeApplicationDevmode), 1);
    // 1016 bytes from 220 is the whole private part, compared against the buffer that was just
    // merged in.
    EXPECT_EQ(0, std::memcmp(ctx_->devmode + 220, again.data() + 220, 1016));
}

TEST_F(DevmodeMergeTest, ForeignPrivatePartsAreReplacedButPublicFieldsTaken) {
    struct Case {
        const char* name;
        size_t privateSize;
        void (*edit)(std::vector<BYTE>&);
        // Three size cases override this default with `kMergePrivateNotGiven`.
        int verdict = kMergePrivateReplaced;
    } cases[] = {
        {"version 240", 1016, [](std::vector<BYTE>& b) { WriteLe32(b.data() + pho::DevmodeVersion, 240); }},
        {"version 400", 1016, [](std::vector<BYTE>& b) { WriteLe32(b.data() + pho::DevmodeVersion, 400); }},
        {"wrong tag", 1016, [](std::vector<BYTE>& b) { WriteLe32(b.data() + pho::HeaderTag, 0x12345678); }},
        {"class 118", 1016, [](std::vector<BYTE>& b) { b[pho::MachineId] = 118; }},
        {"driver type 0", 1016, [](std::vector<BYTE>& b) { b[pho::DriverType] = 0; }},
        // The copy never takes a private part of another size: nothing of it
        // is checked or used.
        {"9x private size", 1024, [](std::vector<BYTE>& b) { WriteLe16(b.data() + dmo::DriverExtra, 1024); },
         kMergePrivateNotGiven},
        {"short private part", 200, [](std::vector<BYTE>& b) { WriteLe16(b.data() + dmo::DriverExtra, 200); },
         kMergePrivateNotGiven},
        {"public part only", 0, [](std::vector<BYTE>& b) { WriteLe16(b.data() + dmo::DriverExtra, 0); },
         kMergePrivateNotGiven},
        {"header text overflow", 1016,
         [](std::vector<BYTE>& b) {
             std::memset(b.data() + pho::HFString, 'A', 33);
             std::memcpy(b.data() + pho::HFFontName, "Arial", 6);
         }},
    };
    // Each case restores this snapshot at the top of the loop, so one case's merge cannot affect
    // the next.
    const std::vector<BYTE> start = Whole();
    // What a merge of the context's own private part with the same public
    // change leaves: the private part a replaced one must equal byte for byte.
    std::vector<BYTE> reference = Own();
    WriteLe16(reference.data() + dmo::Orientation, 2);
    WriteLe32(reference.data() + dmo::Fields, kDmOrientation);
    ASSERT_EQ(MergeDevmode(ctx_, reference.data(), reference.size(), kMergeApplicationDevmode), 1);
    ASSERT_EQ(LastMergeVerdict(), kMergePrivateUsed);
    // The reference private part is captured after a merge with the context's own private part.
    // Every case must then reproduce it exactly.
    const std::vector<BYTE> ctxPrivate(ctx_->devmode + 220, ctx_->devmode + 1236);
    for (const Case& c : cases) {
        std::memcpy(ctx_->devmode, start.data(), start.size());
        const std::vector<BYTE> own = Own();
        std::vector<BYTE> incoming(220 + c.privateSize, 0);
        // The copy takes at most what fits. The 1024 case gets all 1236 own bytes plus 8 zero
        // bytes, the 200 case only the first 420 bytes, and the 0 case only the public part.
        std::copy_n(own.begin(), std::min(own.size(), incoming.size()), incoming.begin());
        // 1040 − 220 = 820, so only private parts longer than 820 bytes (1016 and 1024) get
        // "FOREIGN" at 1040. A merge that kept it would differ from `ctxPrivate`.
        if (c.privateSize > 1040 - 220) Text(incoming, 1040, "FOREIGN");  // rdmTrackID
        WriteLe16(incoming.data() + dmo::Orientation, 2);
        WriteLe32(incoming.data() + dmo::Fields, kDmOrientation);
        c.edit(incoming);
        ASSERT_EQ(MergeDevmode(ctx_, incoming.data(), incoming.size(), kMergeApplicationDevmode), 1) << c.name;
        EXPECT_EQ(LastMergeVerdict(), c.verdict) << c.name;
        // Whatever the verdict, the context's private part must match the reference merge byte for
        // byte.
        EXPECT_EQ(std::vector<BYTE>(ctx_->devmode + 220, ctx_->devmode + 1236), ctxPrivate) << c.name;
        // The public orientation is still taken in every case, even when the private part is
        // refused.
        EXPECT_EQ(Public(dmo::Orientation), 2) << c.name;
    }
}

TEST_F(DevmodeMergeTest, SizesBeyondTheBytesGivenAreRefusedUntouched) {
    std::vector<BYTE> before = Whole();
    std::vector<BYTE> incoming = Own();
    SetLastError(0);
    // 1235 is one byte less than the 1236 the buffer declares, so the merge is refused and
    // `ERROR_INVALID_DATA` is set.
    EXPECT_EQ(MergeDevmode(ctx_, incoming.data(), 1235, kMergeApplicationDevmode), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    EXPECT_EQ(MergeDevmode(ctx_, incoming.data(), 40, kMergeApplicationDevmode), 0);
    // A declared size of 10 is smaller than the public part itself, so the merge is refused even
    // with the full buffer given.
    WriteLe16(incoming.data() + dmo::Size, 10);
    EXPECT_EQ(MergeDevmode(ctx_, incoming.data(), incoming.size(), kMergeApplicationDevmode), 0);
    // After three refusals the whole context buffer must be byte-identical to the snapshot taken
    // before them.
    EXPECT_EQ(Whole(), before);
}

TEST_F(DevmodeMergeTest, ReapplyWithoutIncomingDevmode) {
    std::vector<BYTE> before = Own();
    // A null buffer of size 0 with the reapply flag still succeeds. The verdict is −1 and the
    // flags are recorded in the work area.
    EXPECT_EQ(MergeDevmode(ctx_, nullptr, 0, kMergeApplicationReapply), 1);
    EXPECT_EQ(LastMergeVerdict(), -1);
    EXPECT_EQ(ctx_->workArea->mergeFlags, kMergeApplicationReapply);
    // Only the first 148 private bytes (220 to 367) are compared, which covers the header fields
    // up to the one at 365.
    EXPECT_EQ(0, std::memcmp(ctx_->devmode + 220, before.data() + 220, 148));
}

TEST_F(DevmodeMergeTest, UserSizeFillsTheCustomSizeSettings) {
    std::vector<BYTE> incoming = Own();
    WriteLe16(incoming.data() + dmo::PaperSize, 256);
    WriteLe16(incoming.data() + dmo::PaperLength, 2970);
    WriteLe16(incoming.data() + dmo::PaperWidth, 2100);
    WriteLe32(incoming.data() + dmo::Fields, kDmPaperSize);
    ASSERT_EQ(MergeDevmode(ctx_, incoming.data(), incoming.size(), kMergeApplicationDevmode), 1);
    // 2970 x 1200 / 254 = 14031.5 and 2100 x 1200 / 254 = 9921.3, each cut to an even count.
    EXPECT_EQ(Value(341), 14030);
    EXPECT_EQ(Value(340), 9920);
    EXPECT_EQ(Public(dmo::PaperSize), 256);
    // Only the paper-size bit was given, yet the merge sets both the length and width bits.
    EXPECT_EQ(Fields() & (kDmPaperLength | kDmPaperWidth), kDmPaperLength | kDmPaperWidth);
}

TEST_F(DevmodeMergeTest, AnApplicationsUserSizeIsHeldWithinTheCustomSizeLimits) {
    struct Case {
        const char* name;
        uint16_t length, width;
        int32_t publicLength, publicWidth, lengthDots, widthDots;
    } const cases[] = {
        // The limits: length 148.0-600.0 mm (6992-28346 dots), width
        // 90.0-305.0 mm (4250-14408 dots).
        {"3276.7 mm square", 32767, 32767, 6000, 3050, 28346, 14408},
        {"below both minimums", 100, 100, 1480, 900, 6992, 4250},
        {"the limits themselves", 6000, 900, 6000, 900, 28346, 4250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> incoming = Own();
        WriteLe16(incoming.data() + dmo::PaperSize, 256);
        WriteLe16(incoming.data() + dmo::PaperLength, c.length);
        WriteLe16(incoming.data() + dmo::PaperWidth, c.width);
        WriteLe32(incoming.data() + dmo::Fields, kDmPaperSize);
        ASSERT_EQ(MergeDevmode(ctx_, incoming.data(), incoming.size(), kMergeApplicationDevmode), 1);
        // The public fields are also rewritten to the clamped values. For example, a length and
        // width of 100 become 1480 and 900.
        EXPECT_EQ(Public(dmo::PaperLength), c.publicLength);
        EXPECT_EQ(Public(dmo::PaperWidth), c.publicWidth);
        EXPECT_EQ(Value(341), c.lengthDots);
        EXPECT_EQ(Value(340), c.widthDots);
        EXPECT_EQ(Value(85), 0);  // within the public size limit
        EXPECT_EQ(Fields() & (kDmPaperLength | kDmPaperWidth), kDmPaperLength | kDmPaperWidth);
    }
}

TEST_F(DevmodeMergeTest, PublicFieldRangesAndDefaults) {
    struct Case {
        const char* name;
        size_t offset;
        uint32_t bit;
        int16_t value, expected;
    } cases[] = {
        {"scale 0", dmo::Scale, kDmScale, 0, 100},
        {"scale 1001", dmo::Scale, kDmScale, 1001, 100},
        {"scale 1000", dmo::Scale, kDmScale, 1000, 100},  // the scale is never taken from the public part
        {"copies 0", dmo::Copies, kDmCopies, 0, 1},
        {"copies 999", dmo::Copies, kDmCopies, 999, 999},
        {"copies 1000", dmo::Copies, kDmCopies, 1000, 999},  // more than the most is the most
        {"quality code -2", dmo::PrintQuality, kDmPrintQuality, -2, 600},
        {"quality 300", dmo::PrintQuality, kDmPrintQuality, 300, 300},
        {"duplex 3", dmo::Duplex, kDmDuplex, 3, 3},
        {"duplex 4", dmo::Duplex, kDmDuplex, 4, 1},
        {"colour 1", dmo::Color, kDmColor, 1, 1},
        {"colour 3", dmo::Color, kDmColor, 3, 2},
        {"TrueType 5", dmo::TTOption, kDmTTOption, 5, 3},
    };
    // Each case starts from a fresh `Own()` copy, but the context keeps what earlier cases merged
    // into it.
    for (const Case& c : cases) {
        std::vector<BYTE> incoming = Own();
        WriteLe16(incoming.data() + c.offset, uint16_t(c.value));
        WriteLe32(incoming.data() + dmo::Fields, c.bit);
        ASSERT_EQ(MergeDevmode(ctx_, incoming.data(), incoming.size(), kMergeApplicationDevmode), 1);
        EXPECT_EQ(Public(c.offset), c.expected) << c.name;
        // The scale bit is cleared from the context's fields as well, besides the value being
        // reset to 100.
        if (c.bit == kDmScale) {
            EXPECT_EQ(Fields() & kDmScale, 0u) << c.name;
        }
        if (c.bit == kDmPrintQuality) {
            // The Y resolution follows the merged print quality. For example, a code of −2 gives
            // 600 for both.
            EXPECT_EQ(Public(dmo::YResolution), c.expected) << c.name;
        }
    }
}

// A form name travels only with the paper it names. This context's model
// lists no paper of these names, so no road takes them: the context keeps
// the name it has (none, or its own "A4"), with or without the paper-size
// bit. The names of listed papers are taken on both samples (the host's
// job-and-paper tests).
TEST_F(DevmodeMergeTest, AFormNameThatNamesNoListedPaperIsNotTaken) {
    // The lambda clears 64 bytes (32 UTF-16 units) and then writes the name little-endian. The
    // memset supplies the terminator.
    auto putName = [](BYTE* dm, const char16_t* s) {
        std::memset(dm + dmo::FormName, 0, 64);
        for (int i = 0; s[i]; ++i) WriteLe16(dm + dmo::FormName + 2 * i, uint16_t(s[i]));
    };
    std::vector<BYTE> source = Own();
    putName(source.data(), u"Letter");
    WriteLe32(source.data() + dmo::Fields, kDmFormName);

    // With an empty context name, "Letter" is still not taken and no form-name bit appears.
    putName(ctx_->devmode, u"");
    MergePublicDevmodeFields(ctx_->devmode, source.data(), ctx_);
    EXPECT_EQ(ReadLe16(ctx_->devmode + dmo::FormName), 0);
    EXPECT_EQ(Fields() & kDmFormName, 0u);

    putName(ctx_->devmode, u"A4");
    MergePublicDevmodeFields(ctx_->devmode, source.data(), ctx_);
    EXPECT_EQ(ReadLe16(ctx_->devmode + dmo::FormName), u'A');
    EXPECT_EQ(ReadLe16(ctx_->devmode + dmo::FormName + 2), u'4');
    EXPECT_EQ(Fields() & kDmFormName, 0u);

    // Adding the paper-size bit makes no difference: "Legal" is refused and the context's "A4"
    // stays.
    putName(source.data(), u"Legal");
    WriteLe32(source.data() + dmo::Fields, kDmFormName | kDmPaperSize);
    MergePublicDevmodeFields(ctx_->devmode, source.data(), ctx_);
    EXPECT_EQ(ReadLe16(ctx_->devmode + dmo::FormName), u'A');
    EXPECT_EQ(ReadLe16(ctx_->devmode + dmo::FormName + 2), u'4');
    EXPECT_EQ(ReadLe16(ctx_->devmode + dmo::FormName + 4), 0);
    EXPECT_EQ(Fields() & kDmFormName, 0u);
}

TEST_F(DevmodeMergeTest, DuplexBindingFollowsOrientation) {
    struct Case {
        int16_t duplex, orientation;
        int32_t typeBefore, typeAfter;
    } cases[] = {
        {2, 2, 18, 17},  // top binding wanted, 18 has its top-binding twin 17
        {3, 2, 17, 19},  // side binding wanted, 17 has its twin 19
        {3, 1, 1, 1},    // portrait long-edge: top binding kept
        {2, 1, 1, 3},    // side binding wanted from a plain top binding
        {2, 2, 20, 20},
    };
    for (const Case& c : cases) {
        // Setting 58 is forced to 1 before every case, and setting 94 gets the case's starting
        // value.
        SetSettingValue(ctx_, 58, 1);
        SetSettingValue(ctx_, 94, uint32_t(c.typeBefore));
        // The source is copied before the duplex and orientation writes below, so it holds the
        // context's earlier values.
        std::vector<BYTE> source = Own();
        WriteLe16(ctx_->devmode + dmo::Duplex, uint16_t(c.duplex));
        WriteLe16(ctx_->devmode + dmo::Orientation, uint16_t(c.orientation));
        // Both buffers carry `kDmDuplex` in their fields for the call.
        WriteLe32(ctx_->devmode + dmo::Fields, kDmDuplex);
        WriteLe32(source.data() + dmo::Fields, kDmDuplex);
        PublicFieldsToSettings(ctx_->devmode, source.data(), ctx_);
        EXPECT_EQ(Value(94), c.typeAfter) << c.duplex << "/" << c.orientation << "/" << c.typeBefore;
    }
    // Duplex off: switched on with the binding of the orientation.
    SetSettingValue(ctx_, 58, 0);
    // This copy is taken after the loop wrote `kDmDuplex` into the context's fields, so the source
    // carries that bit too.
    std::vector<BYTE> source = Own();
    WriteLe16(ctx_->devmode + dmo::Duplex, 2);
    WriteLe16(ctx_->devmode + dmo::Orientation, 1);
    PublicFieldsToSettings(ctx_->devmode, source.data(), ctx_);
    EXPECT_EQ(Value(58), 1);
    // With setting 58 at 0, duplex 2 in portrait turns it on (1) and sets 94 to 3, the same result
    // as the case with type 1.
    EXPECT_EQ(Value(94), 3);
    // Simplex turns duplex off.
    WriteLe16(ctx_->devmode + dmo::Duplex, 1);
    // The temporary from `Own()` lives until the end of the full expression, so its data pointer
    // is valid for the whole call.
    PublicFieldsToSettings(ctx_->devmode, Own().data(), ctx_);
    EXPECT_EQ(Value(58), 0);
}

TEST_F(DevmodeMergeTest, DuplexToPublicField) {
    struct Case {
        int32_t on, type;
        int16_t orientation, expected;
    } cases[] = {{1, 20, 1, 3}, {1, 20, 2, 2}, {1, 18, 1, 2}, {1, 18, 2, 3}, {1, 0, 1, 1}, {0, 20, 1, 1}};
    for (const Case& c : cases) {
        SetSettingValue(ctx_, 58, uint32_t(c.on));
        SetSettingValue(ctx_, 94, uint32_t(c.type));
        WriteLe16(ctx_->devmode + dmo::Orientation, uint16_t(c.orientation));
        DuplexToPublicField(ctx_->devmode, ctx_);
        EXPECT_EQ(Public(dmo::Duplex), c.expected) << c.on << "/" << c.type << "/" << c.orientation;
    }
}

}  // namespace
