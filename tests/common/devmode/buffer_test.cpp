// The device-mode byte formats: public layout, private header, size checks of
// outside device modes, copies between layouts and the header checks.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "common/context/hooks.h"
#include "common/devmode/devmode_buffer.h"
#include "platform/win32.h"

using namespace core;

namespace {

// These compile-time checks tie the dmo offsets to the platform's DEVMODEW fields and its 220-byte
// size, so a wrong offset stops the build instead of making tests read the wrong bytes.
static_assert(offsetof(DEVMODEW, dmSpecVersion) == dmo::SpecVersion);
static_assert(offsetof(DEVMODEW, dmSize) == dmo::Size);
static_assert(offsetof(DEVMODEW, dmFields) == dmo::Fields);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == dmo::PrintQuality);
static_assert(offsetof(DEVMODEW, dmCollate) == dmo::Collate);
static_assert(offsetof(DEVMODEW, dmFormName) == dmo::FormName);
static_assert(offsetof(DEVMODEW, dmICMMethod) == dmo::ICMMethod);
static_assert(offsetof(DEVMODEW, dmMediaType) == dmo::MediaType);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == dmo::PanningHeight);
static_assert(sizeof(DEVMODEW) == 220);

// Writes go through WriteLe16/WriteLe32, so values are stored low byte first at any byte offset,
// aligned or not.
void Put16(std::vector<BYTE>& b, size_t at, uint16_t v) { WriteLe16(b.data() + at, v); }
void Put32(std::vector<BYTE>& b, size_t at, uint32_t v) { WriteLe32(b.data() + at, v); }

// A device mode of this driver as the module makes it: 220 + 1016 bytes.
std::vector<BYTE> OwnDevmode() {
    // The buffer starts zero-filled, so every text field is empty. MachineId 117 and DriverType 1
    // are the values the "own" case of HeaderChecksTable accepts as current, compatible and same
    // layout.
    std::vector<BYTE> b(1236, 0);
    Put16(b, dmo::SpecVersion, 0x401);
    Put16(b, dmo::DriverVersion, 0x400);
    Put16(b, dmo::Size, 220);
    Put16(b, dmo::DriverExtra, 1016);
    StampPrivateDevmodeHeader(b.data(), nullptr);
    b[pho::MachineId] = 117;
    b[pho::DriverType] = 1;
    return b;
}

TEST(DevmodeBuffer, StampWritesTheHeaderBytes) {
    // The 0xEE fill shows which bytes the stamp leaves untouched.
    std::vector<BYTE> b(1236, 0xEE);
    StampPrivateDevmodeHeader(b.data(), nullptr);
    // Worked out by hand: "VDLX", a zero word, tag 0x76697270 ("priv"), 1016 =
    // 0x3F8, 332 = 0x14C, offsets 0, 1236 = 0x4D4, 6500 = 0x1964.
    const BYTE expected220[] = {'V', 'D', 'L', 'X', 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(b.data() + 220, expected220, sizeof expected220));
    const BYTE expected349[] = {'p', 'r', 'i', 'v', 0xF8, 0x03, 0, 0, 0x4C, 0x01, 0, 0, 0, 0, 0xD4, 0x04, 0x64, 0x19};
    EXPECT_EQ(0, std::memcmp(b.data() + 349, expected349, sizeof expected349));
    // The texts are left to the public-field defaults.
    EXPECT_EQ(b[228], 0xEE);
    EXPECT_EQ(b[367], 0xEE);
}

TEST(DevmodeBuffer, UnalignedLittleEndianAccess) {
    BYTE raw[8] = {};
    // Offset 1 makes the write unaligned. Low byte first puts 0x70 ('p') at raw[1] and 0x76 ('v')
    // at raw[4].
    WriteLe32(raw + 1, 0x76697270);
    EXPECT_EQ(raw[1], 'p');
    EXPECT_EQ(raw[4], 'v');
    EXPECT_EQ(ReadLe32(raw + 1), 0x76697270u);
    WriteLe16(raw + 5, 0xFFFE);
    // 0xFFFE read as signed is -2.
    EXPECT_EQ(ReadLeS16(raw + 5), -2);
}

TEST(DevmodeBuffer, SizeChecksAgainstTheBytesGiven) {
    struct Case {
        size_t bytes;
        uint16_t dmSize, extra;
        int expected;
    } cases[] = {
        {0, 220, 1016, kDevmodeTooShort},
        {75, 0, 0, kDevmodeTooShort},
        {76, 60, 0, kDevmodePublicTooSmall},
        {1235, 220, 1016, kDevmodeSizesExceedData},
        {1236, 220, 1016, kDevmodeSizesOk},
        {188, 188, 0, kDevmodeSizesOk},
        {1211, 188, 1024, kDevmodeSizesExceedData},
        {1212, 188, 1024, kDevmodeSizesOk},
        {1244, 220, 1024, kDevmodeSizesOk},
        {300, 0xFFFF, 0xFFFF, kDevmodeSizesExceedData},
    };
    for (const Case& c : cases) {
        // The buffer is at least 76 bytes so the size fields can be written even when fewer bytes
        // are declared; only c.bytes is passed to the check. Outcomes: fewer than 76 bytes is too
        // short; a dmSize of 60 is too small; otherwise dmSize + extra must fit, e.g. 220 + 1016 =
        // 1236 needs 1236 bytes and 188 + 1024 = 1212 needs 1212. 0xFFFF + 0xFFFF is not wrapped
        // to a small value, so it still exceeds.
        std::vector<BYTE> b(c.bytes < 76 ? 76 : c.bytes, 0);
        Put16(b, dmo::Size, c.dmSize);
        Put16(b, dmo::DriverExtra, c.extra);
        EXPECT_EQ(CheckDevmodeSizes(b.data(), c.bytes), c.expected) << c.bytes << " " << c.dmSize << " " << c.extra;
    }
    // A null buffer counts as too short whatever byte count is given.
    EXPECT_EQ(CheckDevmodeSizes(nullptr, 5000), kDevmodeTooShort);
}

TEST(DevmodeBuffer, SpecificationVersionBySize) {
    struct Case {
        uint16_t size, own, expected;
    } cases[] = {{188, 0x999, 0x320}, {212, 0, 0x400}, {220, 0x123, 0x401}, {148, 0x30A, 0x30A}, {300, 0x500, 0x500}};
    for (const Case& c : cases) {
        std::vector<BYTE> b(300, 0);
        Put16(b, dmo::Size, c.size);
        Put16(b, dmo::SpecVersion, c.own);
        EXPECT_EQ(GetDevmodeSpecVersion(b.data()), c.expected);
    }
    // A null buffer gives 0.
    EXPECT_EQ(GetDevmodeSpecVersion(nullptr), 0);
}

TEST(DevmodeBuffer, CopyFromA188BytePublicPart) {
    std::vector<BYTE> target = OwnDevmode();
    std::vector<BYTE> source(188 + 1016, 0x5A);
    Put16(source, dmo::Size, 188);
    Put16(source, dmo::DriverExtra, 1016);
    Put16(source, dmo::SpecVersion, 0x320);
    Put16(source, dmo::DriverVersion, 0x222);
    Put16(source, dmo::Orientation, 2);
    target[200] = 0x11;  // beyond 188: untouched by the public copy
    // The return value 1204 is 188 + 1016, the bytes taken. Public fields such as Orientation 2
    // are copied, but the target keeps its own size 220, extra 1016, driver version 0x400 and spec
    // version 0x401.
    EXPECT_EQ(CopyDevmodeSameDriver(source.data(), target.data()), 188 + 1016);
    EXPECT_EQ(ReadLe16(target.data() + dmo::Size), 220);
    EXPECT_EQ(ReadLe16(target.data() + dmo::DriverExtra), 1016);
    EXPECT_EQ(ReadLe16(target.data() + dmo::DriverVersion), 0x400);
    EXPECT_EQ(ReadLe16(target.data() + dmo::SpecVersion), 0x401);
    EXPECT_EQ(ReadLeS16(target.data() + dmo::Orientation), 2);
    // Byte 200 lies past the source's 188-byte public part but before the target's private part
    // starts at 220.
    EXPECT_EQ(target[200], 0x11);
    // The private bytes of the source land at the target's private part, and
    // a full private copy gets this layout's area offsets again.
    EXPECT_EQ(target[400], 0x5A);
    // The source held 0x5A there, so the copy rewrites the area offsets to 1236 and 6500.
    EXPECT_EQ(ReadLe16(target.data() + pho::Area2Offset), 1236);
    EXPECT_EQ(ReadLe16(target.data() + pho::Area3Offset), 6500);
}

TEST(DevmodeBuffer, A212ByteSourceIsRefusedAcrossVersions) {
    std::vector<BYTE> target = OwnDevmode();
    std::vector<BYTE> before = target;
    std::vector<BYTE> source(212 + 1016, 0x33);
    Put16(source, dmo::Size, 212);
    Put16(source, dmo::DriverExtra, 1016);
    Put16(source, dmo::SpecVersion, 0x400);
    // A 212-byte public part is refused with -1, and the target is unchanged byte for byte.
    EXPECT_EQ(CopyDevmodeAcrossVersions(source.data(), target.data()), -1);
    EXPECT_EQ(target, before);
    // A null source or a null target also gives -1.
    EXPECT_EQ(CopyDevmodeAcrossVersions(nullptr, target.data()), -1);
    EXPECT_EQ(CopyDevmodeSameDriver(source.data(), nullptr), -1);
}

TEST(DevmodeBuffer, SameDriverCopyWithAForeignPrivateSize) {
    std::vector<BYTE> target = OwnDevmode();
    std::vector<BYTE> source = OwnDevmode();
    source.resize(220 + 1024, 0x77);
    Put16(source, dmo::DriverExtra, 1024);
    Put16(source, dmo::SpecVersion, 0x401);
    Put16(source, dmo::PaperSize, 8);
    source[pho::MachineId] = 99;
    // A result of -1 does not mean nothing was written: PaperSize 8 is taken from the source,
    // while the sizes and the private part (MachineId 117) stay the target's own.
    EXPECT_EQ(CopyDevmodeSameDriver(source.data(), target.data()), -1);
    EXPECT_EQ(ReadLe16(target.data() + dmo::PaperSize), 8);       // public part taken
    EXPECT_EQ(ReadLe16(target.data() + dmo::DriverExtra), 1016);  // own sizes kept
    EXPECT_EQ(target[pho::MachineId], 117);                       // own private part kept
    // Another driver version: the same.
    std::vector<BYTE> other = OwnDevmode();
    // A different driver version with matching sizes is also refused for the private part.
    Put16(other, dmo::DriverVersion, 0x300);
    other[pho::MachineId] = 98;
    EXPECT_EQ(CopyDevmodeSameDriver(other.data(), target.data()), -1);
    EXPECT_EQ(target[pho::MachineId], 117);
}

TEST(DevmodeBuffer, HeaderChecksTable) {
    struct Case {
        const char* name;
        void (*edit)(std::vector<BYTE>&);
        // Three levels are checked. Current accepts only the own header. Compatible also accepts
        // other DevmodeVersion values and private sizes. SameLayout also accepts other
        // DevmodeVersion values but needs the 1016 private size. A wrong tag, machine id 118, or
        // driver type 0 or 2 fails all three.
        int current, compatible, sameLayout;
    } cases[] = {
        {"own", [](std::vector<BYTE>&) {}, 1, 1, 1},
        {"version 320", [](std::vector<BYTE>& b) { Put32(b, pho::DevmodeVersion, 320); }, 0, 1, 1},
        {"version 240", [](std::vector<BYTE>& b) { Put32(b, pho::DevmodeVersion, 240); }, 0, 1, 1},
        {"version 400", [](std::vector<BYTE>& b) { Put32(b, pho::DevmodeVersion, 400); }, 0, 1, 1},
        {"private size 1024", [](std::vector<BYTE>& b) { Put32(b, pho::PrivateSize, 1024); }, 0, 1, 0},
        {"wrong tag", [](std::vector<BYTE>& b) { Put32(b, pho::HeaderTag, 0x76697271); }, 0, 0, 0},
        {"class 118", [](std::vector<BYTE>& b) { b[pho::MachineId] = 118; }, 0, 0, 0},
        {"driver type 0", [](std::vector<BYTE>& b) { b[pho::DriverType] = 0; }, 0, 0, 0},
        {"driver type 2", [](std::vector<BYTE>& b) { b[pho::DriverType] = 2; }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case edits a fresh buffer, so edits do not build up across cases.
        std::vector<BYTE> b = OwnDevmode();
        c.edit(b);
        EXPECT_EQ(IsDevmodeCurrent(b.data()), c.current) << c.name;
        EXPECT_EQ(IsDevmodeCompatible(b.data()), c.compatible) << c.name;
        EXPECT_EQ(IsDevmodeSameLayout(b.data()), c.sameLayout) << c.name;
    }
    EXPECT_EQ(IsDevmodeCurrent(nullptr), 0);
    EXPECT_EQ(IsDevmodeCompatible(nullptr), 0);
    EXPECT_EQ(IsDevmodeSameLayout(nullptr), 0);
    EXPECT_EQ(IsDevmodeWellFormed(nullptr), 0);
}

TEST(DevmodeBuffer, WellFormedTextFields) {
    struct Case {
        const char* name;
        void (*edit)(std::vector<BYTE>&);
        int expected;
    } cases[] = {
        {"empty texts", [](std::vector<BYTE>&) {}, 1},
        {"HFString 33 without zero, empty font name",
         [](std::vector<BYTE>& b) { std::memset(b.data() + pho::HFString, 'A', 33); }, 1},
        {"HFString 33 without zero, then a font name",
         [](std::vector<BYTE>& b) {
             std::memset(b.data() + pho::HFString, 'A', 33);
             std::memcpy(b.data() + pho::HFFontName, "Arial", 5);
         },
         0},
        {"ini name of 16 bytes before an empty version text",
         [](std::vector<BYTE>& b) { std::memset(b.data() + pho::IniFileName, 'M', 16); }, 1},
        {"ini name of 16 bytes running into the version text",
         [](std::vector<BYTE>& b) {
             std::memset(b.data() + pho::IniFileName, 'M', 16);
             std::memcpy(b.data() + pho::CdcVersion, "01.00", 5);
         },
         0},
        {"track id of 22 bytes",
         [](std::vector<BYTE>& b) { std::memset(b.data() + pho::TrackID, 'T', 22); }, 0},
        {"copy-protect font name of 32",
         [](std::vector<BYTE>& b) { std::memset(b.data() + pho::CopyProtectFontName, 'C', 32); }, 1},
        {"copy-protect font name of 33",
         [](std::vector<BYTE>& b) { std::memset(b.data() + pho::CopyProtectFontName, 'C', 33); }, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> b = OwnDevmode();
        c.edit(b);
        EXPECT_EQ(IsDevmodeWellFormed(b.data()), c.expected) << c.name;
    }
}

TEST(DevmodeBuffer, TextLengthStopsAtTheEndOfTheDevmode) {
    std::vector<BYTE> b(1236, 'x');
    // The count stops at the given end: 6 from offset 1230 of 1236 with no zero found, and 0 at
    // the end itself.
    EXPECT_EQ(PrivateTextLength(b.data(), 1236, 1230), 6u);
    EXPECT_EQ(PrivateTextLength(b.data(), 1236, 1236), 0u);
}

TEST(DevmodeBuffer, EnvironmentBytes) {
    std::vector<BYTE> b(1236, 0);
    // Environment indices 726 to 743 map to bytes 1218 to 1235 (index + 492). Indices 725 and 744
    // are outside that range: setting them changes nothing and reading one gives 0.
    SetEnvironmentByte(b.data(), 726, 7);
    SetEnvironmentByte(b.data(), 743, 9);
    SetEnvironmentByte(b.data(), 744, 5);  // not an environment byte: ignored
    SetEnvironmentByte(b.data(), 725, 5);
    EXPECT_EQ(b[1218], 7);
    EXPECT_EQ(b[1235], 9);
    EXPECT_EQ(GetEnvironmentByte(b.data(), 743), 9);
    EXPECT_EQ(GetEnvironmentByte(b.data(), 744), 0);
    EXPECT_EQ(b[1217], 0);
    EXPECT_EQ(b[224], 0);
}

}  // namespace
