// Direct accessors of private device-mode fields: byte positions worked out by
// hand, low-byte stores, the bit words and the text-length checks on device
// modes built byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "common/devmode/private_fields.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

using namespace core;

namespace {

// A zeroed byte buffer of 1236 bytes, so the highest offset these tests touch (1235) is still
// inside it.
struct Blob {
    std::vector<BYTE> bytes = std::vector<BYTE>(1236, 0);
    BYTE* p() { return bytes.data(); }
    uint32_t U32(size_t at) const {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    }
    // Copies the characters without the terminating zero, so a 16-character text fills its 16
    // bytes and leaves the byte after it as it was.
    void Text(size_t at, const char* s) { std::memcpy(bytes.data() + at, s, std::strlen(s)); }
};

// A blob that says where its private part starts (dmSize 220), as the text
// checks read it.
Blob Laid() {
    // Bytes 68-69 hold dmSize in little-endian order, so writing 220 to the low byte gives dmSize
    // 220.
    Blob b;
    b.bytes[68] = 220;
    return b;
}

// A setter and getter pair, and the single byte offset the setter is expected to write.
struct EnvCase {
    void (*set)(BYTE*, uint32_t);
    uint32_t (*get)(const BYTE*);
    size_t byte;
};

TEST(DevmodePrivate, EnvironmentBytesOfDeviceModes) {
    const EnvCase cases[] = {
        {SetDmCallSrc, GetDmCallSrc, 1219},         {SetDmOSKind, GetDmOSKind, 1220},
        {SetDmBatchInst, GetDmBatchInst, 1221},     {SetDmPrintLog, GetDmPrintLog, 1222},
        {SetDmBiDirect, GetDmBiDirect, 1223},       {SetDmNoPermission, GetDmNoPermission, 1224},
        {SetDmServerClientMode, GetDmServerClientMode, 1227}, {SetDmPropertyType, GetDmPropertyType, 1231},
        {SetDmTSE, GetDmTSE, 1233},                 {SetDmAdmin, GetDmAdmin, 1234},
        {SetDmBidiFunc, GetDmBidiFunc, 1235},       {SetDmLockPrnMethod, GetDmLockPrnMethod, 1178},
    };
    // A fresh Blob for each case, so a byte written by one case cannot make the whole-buffer scan
    // of the next case fail.
    for (const EnvCase& c : cases) {
        Blob b;
        // 0x1A5 has the low byte 0xA5, so the upper 0x100 must be dropped.
        c.set(b.p(), 0x1A5);  // only the low byte is stored
        // Scans every byte, so any write next to the expected offset is caught; the message prints
        // the expected offset and the index that differs.
        for (size_t i = 0; i < b.bytes.size(); ++i) ASSERT_EQ(b.bytes[i], i == c.byte ? 0xA5 : 0) << c.byte << "/" << i;
        EXPECT_EQ(c.get(b.p()), 0xA5u);
        // Writing 0xFF directly must read back as 255, not as a sign-extended 0xFFFFFFFF.
        b.bytes[c.byte] = 0xFF;
        EXPECT_EQ(c.get(b.p()), 0xFFu) << "zero-extended";
        // With a null device mode the setter must return without writing, and the getter returns
        // 0.
        c.set(nullptr, 1);
        EXPECT_EQ(c.get(nullptr), 0u);
    }
}

TEST(DevmodePrivate, HeaderAndWideFields) {
    Blob b;
    // Little-endian words: 0x12345678 at 349, 0x3F8 (1016) at 353 and 0x14C (332) at 357, where
    // the size and version getters read.
    const BYTE header[] = {0x78, 0x56, 0x34, 0x12, 0xF8, 0x03, 0, 0, 0x4C, 0x01, 0, 0};
    std::memcpy(b.p() + 349, header, sizeof header);
    // Non-zero bytes at 368 and 811, the machine ID and driver type positions in the table test
    // below, must not disturb the two header reads.
    b.bytes[368] = 0x91;
    b.bytes[811] = 2;
    EXPECT_EQ(GetDmPrivateSize(b.p()), 1016u);
    EXPECT_EQ(GetDmDevmodeVersion(b.p()), 332u);

    // The front-function word takes bytes 852-855 little-endian: 0xBE goes to 852 and 0xCA to 855.
    SetDmFrontFunc(b.p(), 0xCAFEBABE);
    EXPECT_EQ(b.bytes[852], 0xBE);
    EXPECT_EQ(b.bytes[855], 0xCA);
    EXPECT_EQ(GetDmFrontFunc(b.p()), 0xCAFEBABEu);

    EXPECT_EQ(GetDmFrontFunc(nullptr), 0u);
    SetDmFrontFunc(nullptr, 1);
}

TEST(DevmodePrivate, SupportFunc2Bits) {
    Blob b;
    // The word at 1020-1023 reads 0x800000F3: bits 0 and 1 are set, and so is the top bit, which
    // no setter below may touch.
    const BYTE word[] = {0xF3, 0, 0, 0x80};
    std::memcpy(b.p() + 1020, word, 4);
    SetDmSupportJobErr(b.p(), 1);  // bit 1 of the value is 0: clears
    // 0xF3 with bit 1 cleared gives 0xF1.
    EXPECT_EQ(GetDmSupportFunc2(b.p()), 0x800000F1u);
    SetDmSupportJobErr(b.p(), 2);
    EXPECT_EQ(GetDmSupportFunc2(b.p()), 0x800000F3u);
    // Bit 0 of the word follows bit 0 of the value: 2 clears it (0xF3 to 0xF2), and 0xFFFFFFFF
    // sets it again.
    SetDmSupportJobComplete(b.p(), 2);  // bit 0 of the value is 0: clears
    EXPECT_EQ(GetDmSupportFunc2(b.p()), 0x800000F2u);
    SetDmSupportJobComplete(b.p(), 0xFFFFFFFF);
    EXPECT_EQ(GetDmSupportFunc2(b.p()), 0x800000F3u);
    SetDmSupportJobErr(nullptr, 2);
    SetDmSupportJobComplete(nullptr, 1);
    EXPECT_EQ(GetDmSupportFunc2(nullptr), 0u);
}

TEST(DevmodePrivate, IniFileNameAgainstNextField) {
    Blob b = Laid();
    // Fills bytes 228-243, so the name takes the whole field and the byte at 244 is its only
    // terminator.
    b.Text(228, "ABCDEFGHIJKLMNOP");  // 16 characters, no zero
    EXPECT_EQ(IsDevmodeWellFormed(b.p()), 1);
    // A text starting at 244 makes the 16-character name run into the next field, and the check
    // then fails.
    b.Text(244, "1.00");
    EXPECT_EQ(IsDevmodeWellFormed(b.p()), 0);
}

class DevmodePrivateContext : public coretest::SettingsContextTest {};

TEST_F(DevmodePrivateContext, ContextSettersStoreTheLowByte) {
    // 0x101 keeps only its low byte 1, stored at 1234.
    SetCtxAdmin(ctx_, 0x101);
    EXPECT_EQ(ctx_->devmode[1234], 1);
    EXPECT_EQ(GetCtxAdmin(ctx_), 1u);
    // The setting table sees the same byte (and no change mark is set).
    SettingDescriptor* d = FindContextSetting(ctx_, 742);
    // Setting 742 reads the same byte 1234, and the direct setter leaves the work area's dirty
    // count at 0.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(uint32_t(ReadSettingValue(ctx_, d)), 1u);
    EXPECT_EQ(d->flags & kFlagChangeMark, 0u);
    EXPECT_EQ(ctx_->workArea->dirty, 0u);

    // Eighteen setters in byte order: entry i writes byte 1218+i and is seen by setting 726+i, so
    // Admin (i=16) is byte 1234 and setting 742.
    void (*setters[])(PrinterContext*, uint32_t) = {
        SetCtxKVInstalled, SetCtxCallSrc, SetCtxOSKind, SetCtxBatchInst, SetCtxPrintLog, SetCtxBiDirect,
        SetCtxNoPermission, SetCtxPresentUIMode, SetCtxBidiSupport, SetCtxServerClientMode, SetCtxUserCodeFIX,
        SetCtxUserCodeGet, SetCtxBNInstalled, SetCtxPropertyType, SetCtxUserCodeDLL, SetCtxTSE, SetCtxAdmin,
        SetCtxBidiFunc};
    for (int i = 0; i < 18; ++i) {
        // The value 0x300+i+1 has the low byte i+1, so each byte ends up holding its own position
        // in the list.
        setters[i](ctx_, uint32_t(0x300 + i + 1));
        EXPECT_EQ(ctx_->devmode[1218 + i], i + 1) << i;
        EXPECT_EQ(uint32_t(GetSettingValue(ctx_, uint16_t(726 + i))), uint32_t(i + 1)) << i;
    }
    // CallSrc is entry 1 and reads 2; ServerClientMode is entry 9 and reads 10; byte 1219 matches
    // the CallSrc row of the environment test.
    EXPECT_EQ(GetCtxCallSrc(ctx_), 2u);
    EXPECT_EQ(GetCtxOSKind(ctx_), 3u);
    EXPECT_EQ(GetCtxServerClientMode(ctx_), 10u);
    EXPECT_EQ(GetCtxTSE(ctx_), 16u);
    EXPECT_EQ(GetCtxAdmin(ctx_), 17u);
    EXPECT_EQ(GetCtxBidiFunc(ctx_), 18u);
    SetCtxAdmin(nullptr, 1);
    EXPECT_EQ(GetCtxAdmin(nullptr), 0u);
}

TEST_F(DevmodePrivateContext, PositionsAgreeWithTheSettingTable) {
    struct {
        uint16_t id;
        size_t byte;
    } fields[] = {{sid::rdmMachineID, 368}, {sid::rdmDriverType, 811}, {689, 1178}, {348, 852},
                  {718, 228},               {719, 244},               {720, 260},  {114, 469},
                  {115, 502},               {525, 975},               {598, 1040}};
    // Each setting id must resolve to the same devmode offset that the direct accessors use: 228,
    // 244 and 260 are consecutive 16-byte text fields, and 852 is the front-function word.
    for (auto& f : fields) {
        SettingDescriptor* d = FindContextSetting(ctx_, f.id);
        ASSERT_NE(d, nullptr) << f.id;
        EXPECT_EQ(GetContextSettingAddress(ctx_, d), ctx_->devmode + f.byte) << f.id;
    }
    // Bit 13 of the quality word (bytes 576-577) is setting 166; bit 7 of the
    // hidden word (bytes 896-899) 454.
    ctx_->devmode[576] = 0x00;
    // 0x2000 in the little-endian word at 576-577 is bit 13 alone, so setting 165 on another bit
    // stays 0.
    ctx_->devmode[577] = 0x20;
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 166)), 1u);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 165)), 0u);
    // 0x80 in the low byte of the word at 896 is bit 7.
    ctx_->devmode[896] = 0x80;
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 454)), 1u);
    ctx_->devmode[896] = 0x00;
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 454)), 0u);
    // Value 2 sets bit 1 of the word at 1020, and setting 563 reads that bit from the context's
    // devmode.
    SetDmSupportJobErr(ctx_->devmode, 2);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 563)), 1u);
}

}  // namespace
