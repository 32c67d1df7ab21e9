// Setting values: the type-code read and write rules, change marks and the
// change word, the rdmScaleH/rdmScaleV link, value maps with their second
// block, and text settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;

constexpr uint64_t TypeWord(unsigned area, unsigned type, unsigned size) {
    return (uint64_t(area) << 30) | (uint64_t(type) << 24) | size;
}

class ValuesTest : public coretest::SettingsContextTest {
protected:
    // Turns the context's own descriptor of a work setting into a setting of
    // the given type at the given offset of the work area (area 3 starts at
    // byte 6500 of the buffer).
    SettingDescriptor* Make(uint16_t id, unsigned type, unsigned size, unsigned offset) {
        SettingDescriptor* d = FindContextSetting(ctx_, id);
        EXPECT_NE(d, nullptr);
        d->typeWord = TypeWord(3, type, size);
        d->offset = offset;
        d->flags = 0;
        d->notifyBits = 0;
        if (d->mapInfo) d->mapInfo->valueMap = nullptr;
        return d;
    }
    BYTE* Work(unsigned offset) { return ctx_->devmode + 6500 + offset; }
};

TEST_F(ValuesTest, TypeCodeReadWriteTable) {
    struct Case {
        const char* what;
        unsigned type, size;
        SettingWord written;
        SettingWord read;        // what the reader answers afterwards
        uint8_t bytes[4];        // the stored bytes, little-endian
    } const cases[] = {
        {"s8 0x80 reads -128", kTypeS8, 1, 0x80, 0xFFFFFF80u, {0x80, 0, 0, 0}},
        {"s8 -1", kTypeS8, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, {0xFF, 0, 0, 0}},
        {"s8 5", kTypeS8, 1, 5, 5, {5, 0, 0, 0}},
        {"u8 511 reads 255", kTypeU8, 1, 511, 255, {0xFF, 0, 0, 0}},
        {"s16 0x8000", kTypeS16, 2, 0x8000, 0xFFFF8000u, {0x00, 0x80, 0, 0}},
        {"s16 -1", kTypeS16, 2, 0xFFFFFFFFu, 0xFFFFFFFFu, {0xFF, 0xFF, 0, 0}},
        {"u16 0x12345", kTypeU16, 2, 0x12345, 0x2345, {0x45, 0x23, 0, 0}},
        {"u16 0xFFFF", kTypeU16, 2, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0, 0}},
        {"u32 upper half dropped", kTypeU32, 4, 0x1'00000005ull, 5, {5, 0, 0, 0}},
        {"u32 all ones", kTypeU32, 4, 0xFFFFFFFFu, 0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"u32 counter", kTypeU32Counter, 4, 0x01020304, 0x01020304, {4, 3, 2, 1}},
        {"bit 0", kTypeFirstBit, 4, 1, 1, {0x01, 0, 0, 0}},
        {"bit 9 from any nonzero", kTypeFirstBit + 9, 4, 0x100, 1, {0, 0x02, 0, 0}},
        {"bit 31", kTypeFirstBit + 31, 4, 1, 1, {0, 0, 0, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(Work(0), 0, 8);
        SettingDescriptor* d = Make(1000, c.type, c.size, 0);
        ASSERT_EQ(SetSettingValue(ctx_, 1000, c.written), 1);
        EXPECT_EQ(GetSettingValue(ctx_, 1000), c.read);
        EXPECT_EQ(std::memcmp(Work(0), c.bytes, 4), 0);
        EXPECT_EQ(Work(4)[0], 0);  // nothing written past the setting
        EXPECT_EQ(d->flags & kFlagChangeMark, 1u);
    }
}

TEST_F(ValuesTest, BitWriteTouchesOnlyItsBit) {
    Make(1000, kTypeFirstBit + 3, 4, 0);
    Make(1001, kTypeFirstBit + 4, 4, 0);
    std::memset(Work(0), 0xFF, 4);
    ASSERT_EQ(SetSettingValue(ctx_, 1000, 0), 1);
    EXPECT_EQ(Work(0)[0], 0xF7);
    EXPECT_EQ(Work(0)[1], 0xFF);
    EXPECT_EQ(GetSettingValue(ctx_, 1000), 0u);
    EXPECT_EQ(GetSettingValue(ctx_, 1001), 1u);
    std::memset(Work(0), 0, 4);
    ASSERT_EQ(SetSettingValue(ctx_, 1001, 1), 1);
    EXPECT_EQ(Work(0)[0], 0x10);
    EXPECT_EQ(GetSettingValue(ctx_, 1000), 0u);
    // A bit beyond the setting's bytes is neither read nor written.
    Make(1002, kTypeFirstBit + 20, 2, 0);
    std::memset(Work(0), 0xFF, 4);
    ASSERT_EQ(SetSettingValue(ctx_, 1002, 0), 1);
    EXPECT_EQ(Work(0)[2], 0xFF);
    EXPECT_EQ(GetSettingValue(ctx_, 1002), 0u);
}

TEST_F(ValuesTest, WritesMarkTheSettingAndRaiseNotifyBits) {
    SettingDescriptor* d = Make(1000, kTypeU16, 2, 0);
    d->flags = 0x3FE;  // other groups kept, change mark becomes 01
    d->notifyBits = 0x0F0F00F3;
    ctx_->workArea->dirty = 0;
    ctx_->workArea->changeWord = 0;
    ASSERT_EQ(SetSettingValue(ctx_, 1000, 3), 1);
    EXPECT_EQ(d->flags, 0x3FDu);
    EXPECT_EQ(ctx_->workArea->dirty, 1u);
    EXPECT_EQ(GetChangeFlags(ctx_), 0x010F0000u);  // only bits of 0x011F0000
    // Unknown ids read 0 and write nothing.
    EXPECT_EQ(GetSettingValue(ctx_, 9999), 0u);
    SettingDescriptor* out = d;
    EXPECT_EQ(GetSettingValue(ctx_, 9999, &out), 0u);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(SetSettingValue(ctx_, 9999, 1), 0);
    EXPECT_EQ(SetSettingValue(nullptr, 1000, 1), 0);
}

TEST_F(ValuesTest, TextAndBlockSettings) {
    Make(1000, kTypeText8, 8, 0);
    Make(1001, kTypeTextWide, 8, 16);
    Make(1002, 12, 6, 32);  // a block
    Make(1003, kTypeU16, 2, 48);

    SettingDescriptor* t8 = FindContextSetting(ctx_, 1000);
    EXPECT_EQ(SetSettingText(ctx_, t8, u"abcdefghij"), Work(0));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Work(0)), 8), std::string("abcdefg\0", 8));
    WCHAR buf[16];
    EXPECT_EQ(GetSettingText(ctx_, t8, buf), Work(0));
    EXPECT_EQ(std::u16string(buf), u"abcdefg");
    EXPECT_EQ(GetSettingValue(ctx_, 1000), reinterpret_cast<SettingWord>(Work(0)));  // the address
    // A text setting without its terminator is still read within its size.
    std::memset(Work(0), 'z', 8);
    EXPECT_NE(GetSettingText(ctx_, t8, buf), nullptr);
    EXPECT_EQ(std::u16string(buf), u"zzzzzzz");
    // The 8-bit text goes through the ANSI code page.
    SetSettingText(ctx_, t8, u"Caf\u00e9");
    EXPECT_EQ(Work(0)[3], 0xE9);
    GetSettingText(ctx_, t8, buf);
    EXPECT_EQ(std::u16string(buf), u"Caf\u00e9");

    SettingDescriptor* tw = FindContextSetting(ctx_, 1001);
    SetSettingText(ctx_, tw, u"wxyz12");
    GetSettingText(ctx_, tw, buf);
    EXPECT_EQ(std::u16string(buf), u"wxy");  // 4 characters with the terminator
    // A null text zero-fills and still marks the setting changed.
    tw->flags = 0;
    ctx_->workArea->dirty = 0;
    EXPECT_EQ(SetSettingText(ctx_, tw, nullptr), Work(16));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Work(16)[i], 0);
    EXPECT_EQ(tw->flags & kFlagChangeMark, 1u);
    EXPECT_EQ(ctx_->workArea->dirty, 1u);

    // A block: the value is the address of the bytes to copy; 0 clears it.
    const BYTE block[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(SetSettingValue(ctx_, 1002, reinterpret_cast<SettingWord>(block)), 1);
    EXPECT_EQ(std::memcmp(Work(32), block, 6), 0);
    EXPECT_EQ(Work(38)[0], 0);
    EXPECT_EQ(GetSettingValue(ctx_, 1002), reinterpret_cast<SettingWord>(Work(32)));
    ASSERT_EQ(SetSettingValue(ctx_, 1002, 0), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Work(32)[i], 0);

    // A numeric setting has no text.
    SetSettingValue(ctx_, 1003, 42);
    EXPECT_NE(GetSettingText(ctx_, FindContextSetting(ctx_, 1003), buf), nullptr);
    EXPECT_EQ(std::u16string(buf), u"wrong");
    EXPECT_EQ(GetSettingText(ctx_, nullptr, buf), nullptr);
}

TEST_F(ValuesTest, ScaleLinkFollowsTheScaleType) {
    struct Case {
        uint32_t scaleType;
        uint32_t vertical;
    } const cases[] = {{1, 150}, {2, 80}, {0, 80}};
    for (const Case& c : cases) {
        SetSettingValue(ctx_, 90, 80);
        SetSettingValue(ctx_, 87, c.scaleType);
        ASSERT_EQ(SetSettingValue(ctx_, 89, 150), 1);
        EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 89)), 150u);
        EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 90)), c.vertical) << "scale type " << c.scaleType;
    }
}

TEST_F(ValuesTest, ValueMapsAndTheSecondBlock) {
    // Two blocks: portrait, then landscape; 0xFFFF marks a stored value without option.
    static const ValueMapEntry kMap[] = {{1, 11}, {5, kNoOption}, {5, 15}, {2, 12}, {0, 0},
                                         {1, 21}, {2, 22},        {9, kNoOption}, {0, 0}};
    SettingDescriptor* duplex = FindContextSetting(ctx_, 94);
    SettingDescriptor* nup = FindContextSetting(ctx_, 92);
    ASSERT_NE(duplex, nullptr);
    ASSERT_NE(duplex->mapInfo, nullptr);
    ASSERT_NE(nup->mapInfo, nullptr);
    duplex->mapInfo->valueMap = kMap;
    nup->mapInfo->valueMap = kMap;

    struct Case {
        uint32_t orientation;
        uint32_t stored, option;
        int mapped;
    } const cases[] = {
        {1, 1, 11, 1}, {1, 2, 12, 1}, {1, 5, 15, 1},  // the 0xFFFF entry is passed over
        {1, 7, 7, 0},                                 // unmapped: the value itself
        {2, 1, 21, 1}, {2, 2, 22, 1}, {2, 9, 9, 0},   // landscape: second block
        {2, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SetSettingValue(ctx_, 7, c.orientation);
        for (SettingDescriptor* d : {duplex, nup}) {
            EXPECT_EQ(StoredToOptionValue(ctx_, d, c.stored), c.option) << c.orientation << " " << c.stored;
            EXPECT_EQ(IsMappedStoredValue(ctx_, d, c.stored), c.mapped) << c.orientation << " " << c.stored;
        }
    }
    // Option writes store the mapped value of the active block.
    SetSettingValue(ctx_, 7, 2);
    ASSERT_EQ(SetSettingOptionValue(ctx_, 94, 22), 1);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 94)), 2u);
    EXPECT_EQ(uint32_t(GetSettingOptionValue(ctx_, 94)), 22u);
    SetSettingValue(ctx_, 7, 1);
    EXPECT_EQ(uint32_t(GetSettingOptionValue(ctx_, 94)), 12u);
    ASSERT_EQ(SetSettingOptionValue(ctx_, 94, 11), 1);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 94)), 1u);
    ASSERT_EQ(SetSettingOptionValue(ctx_, 94, 77), 1);  // not in the map: stored as given
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 94)), 77u);
}

TEST_F(ValuesTest, SnapshotAndDefaultBuffers) {
    Make(1000, kTypeU16, 2, 0);
    ASSERT_EQ(SetSettingValue(ctx_, 1000, 5), 1);
    EXPECT_EQ(GetSnapshotSettingValue(ctx_, 1000), 0u);
    ASSERT_EQ(SetSnapshotSettingValue(ctx_, 1000, 9), 1);
    EXPECT_EQ(GetSnapshotSettingValue(ctx_, 1000), 9u);
    EXPECT_EQ(GetSettingValue(ctx_, 1000), 5u);
    EXPECT_EQ(GetDefaultSettingValue(ctx_, 1000), 0u);
    BYTE* def = GetDefaultSettingAddress(ctx_, FindContextSetting(ctx_, 1000));
    ASSERT_NE(def, nullptr);
    def[0] = 3;
    EXPECT_EQ(GetDefaultSettingValue(ctx_, 1000), 3u);
}

}  // namespace
