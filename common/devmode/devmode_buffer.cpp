// Byte formats of the device mode: size checks of outside device modes,
// copies between public layouts, the private header and its checks, the
// environment bytes.
#include "common/devmode/devmode_buffer.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "common/context/hooks.h"

namespace core {

// dmSize (offset 68) and dmDriverExtra (offset 70) are read only after the 76-byte minimum is
// confirmed, so neither read can pass the given bytes. Example: 300 bytes with dmSize 220 and
// dmDriverExtra 100 give 320 > 300, which is kDevmodeSizesExceedData. The sum of two 16-bit values
// cannot overflow size_t.
int CheckDevmodeSizes(const BYTE* devmode, size_t bytes) {
    if (!devmode || bytes < kDevmodeMinPublicSize) return kDevmodeTooShort;
    size_t pub = ReadLe16(devmode + dmo::Size);
    size_t extra = ReadLe16(devmode + dmo::DriverExtra);
    if (pub < kDevmodeMinPublicSize) return kDevmodePublicTooSmall;
    if (pub + extra > bytes) return kDevmodeSizesExceedData;
    return kDevmodeSizesOk;
}

const char* DevmodeSizeCheckText(int result) {
    switch (result) {
    case kDevmodeSizesOk: return "sizes consistent";
    case kDevmodeTooShort: return "too short to be a device mode (fewer than 76 bytes)";
    case kDevmodePublicTooSmall: return "dmSize is smaller than the fixed public fields";
    case kDevmodeSizesExceedData: return "dmSize + dmDriverExtra is more than the bytes given";
    default: return "unknown size check result";
    }
}

uint16_t GetDevmodeSpecVersion(const BYTE* devmode) {
    if (!devmode) return 0;
    // A known public size decides the version even when the stored dmSpecVersion disagrees. Only
    // an unknown size falls back to the stored word, so an unknown size with a zero word yields 0,
    // which the copies reject.
    switch (ReadLe16(devmode + dmo::Size)) {
    case kDevmodeSize320: return kSpecVersion320;
    case kDevmodeSize400: return kSpecVersion400;
    case kDevmodeSize401: return kSpecVersion401;
    default: return ReadLe16(devmode + dmo::SpecVersion);
    }
}

namespace {

// The public bytes of both copies, with the target's own driver
// version, sizes and dmSpecVersion put back. Returns the count.
size_t CopyPublicPart(const BYTE* source, BYTE* target, uint16_t targetSpec) {
    // The target's own header words are saved before the memmove overwrites them, and they are put
    // back afterwards.
    uint16_t driverVersion = ReadLe16(target + dmo::DriverVersion);
    uint16_t size = ReadLe16(target + dmo::Size);
    uint16_t extra = ReadLe16(target + dmo::DriverExtra);
    // Only the smaller public part is copied. Example: a 188-byte source into a 220-byte target
    // copies 188 bytes, and target bytes 188-219 keep their old values.
    size_t n = std::min<size_t>(size, ReadLe16(source + dmo::Size));
    std::memmove(target, source, n);
    WriteLe16(target + dmo::DriverVersion, driverVersion);
    WriteLe16(target + dmo::Size, size);
    WriteLe16(target + dmo::DriverExtra, extra);
    WriteLe16(target + dmo::SpecVersion, targetSpec);
    return n;
}

// The private bytes of both copies, as many as both private parts hold.
int CopyPrivatePart(const BYTE* source, BYTE* target, size_t publicCopied) {
    // Target reads here see its own restored dmSize and dmDriverExtra. Each private part is found
    // at its own record's dmSize. Example: source dmSize 188 and target dmSize 220, both with 1016
    // extra, move 1016 bytes from offset 188 to offset 220.
    size_t n = std::min<size_t>(ReadLe16(target + dmo::DriverExtra), ReadLe16(source + dmo::DriverExtra));
    std::memmove(target + ReadLe16(target + dmo::Size), source + ReadLe16(source + dmo::Size), n);
    // The offsets are never taken from outside: a settings buffer whose area
    // offsets point elsewhere would steer every setting write.
    if (n > 0) SetSettingAreaOffsets(target);
    return int(publicCopied + n);
}

}  // namespace

int CopyDevmodeAcrossVersions(const BYTE* source, BYTE* target) {
    if (!source || !target) return -1;
    uint16_t a = GetDevmodeSpecVersion(target);
    uint16_t b = GetDevmodeSpecVersion(source);
    // A version of 0 means an unknown public size with a zero dmSpecVersion; such records are
    // refused before anything is written.
    if (a == 0 || b == 0) return -1;
    // Apart from 3.20 records, the source must already have this driver's public size, so the copy
    // only re-stamps the header words.
    if (ReadLe16(source + dmo::Size) != DevmodePublicSize() && b != kSpecVersion320) return -1;
    size_t pub = CopyPublicPart(source, target, a);
    return CopyPrivatePart(source, target, pub);
}

int CopyDevmodeSameDriver(const BYTE* source, BYTE* target) {
    if (!source || !target) return -1;
    const bool fullPrivatePart = ReadLe16(source + dmo::DriverExtra) == DevmodePrivateSize();
    // A 3.20 source with a full private part takes the cross-version path, which does not compare
    // dmDriverVersion.
    if (GetDevmodeSpecVersion(source) == kSpecVersion320 && fullPrivatePart)
        return CopyDevmodeAcrossVersions(source, target);
    uint16_t a = GetDevmodeSpecVersion(target);
    // The public part is copied before the private checks, so a -1 result below still leaves the
    // source's public bytes in the target.
    size_t pub = CopyPublicPart(source, target, a);
    if (!fullPrivatePart) return -1;
    // The target's dmDriverVersion was restored by the copy above, so this compares the source
    // against the target's own version.
    if (ReadLe16(source + dmo::DriverVersion) != ReadLe16(target + dmo::DriverVersion)) return -1;
    return CopyPrivatePart(source, target, pub);
}

void PutDevmodeDeviceName(BYTE* devmode, const WCHAR* printerName) {
    if (!devmode) return;
    constexpr size_t kChars = 32;
    // The whole 64-byte field is cleared first, and the loop stops after 31 characters, so a
    // 40-character name leaves character 32 as the terminating zero.
    std::memset(devmode + dmo::DeviceName, 0, 2 * kChars);
    for (size_t i = 0; printerName && printerName[i] && i < kChars - 1; ++i)
        WriteLe16(devmode + dmo::DeviceName + 2 * i, uint16_t(printerName[i]));
}

void SetSettingAreaOffsets(BYTE* buffer) {
    if (!buffer) return;
    WriteLe16(buffer + pho::Area1Offset, 0);
    WriteLe16(buffer + pho::Area2Offset, uint16_t(DevmodeTotalSize()));
    // Area 3 begins right after area 2 plus the extra size. The offsets come only from the layout
    // sizes, never from the buffer's contents.
    WriteLe16(buffer + pho::Area3Offset, uint16_t(DevmodeTotalSize() + DevmodeExtraSize()));
}

void StampPrivateDevmodeHeader(BYTE* buffer, const PrinterContext* ctx) {
    if (!buffer) return;
    std::memcpy(buffer + pho::Signature, kDevmodeSignature, 4);
    WriteLe32(buffer + pho::Binstro, 0);
    // The tag and version come from the context's DriverDefaults; the header checks below later
    // compare them with the template's identity.
    WriteLe32(buffer + pho::HeaderTag, uint32_t(DefaultNumber(ctx, kDefPrivateTag)));
    WriteLe32(buffer + pho::PrivateSize, uint32_t(DevmodePrivateSize()));
    WriteLe32(buffer + pho::DevmodeVersion, uint32_t(DefaultNumber(ctx, kDefPrivateVersion)));
    SetSettingAreaOffsets(buffer);
}

namespace {

// The model identity of the module: the DriverDefaults of its context template.
struct Identity {
    uint32_t tag, version, modelClass;
    int64_t driverType;
};
Identity TemplateIdentity() {
    const PrinterContext* t = GetContextTemplate();
    // The identity comes from the context template's DriverDefaults, or from the module defaults
    // when the template has none. It never comes from the context being checked.
    const DriverDefaults* d = (t && t->driverDefaults) ? t->driverDefaults : GetDriverDefaults();
    return {uint32_t(d->slots[kDefPrivateTag].number), uint32_t(d->slots[kDefPrivateVersion].number),
            uint32_t(d->slots[kDefModelClass].number), d->slots[kDefModelKind].number};
}

// A device-mode offset of this layout moved to the device mode's own dmSize.
size_t At(const BYTE* devmode, size_t layoutOffset) {
    // The private part may sit at a different dmSize. Example: if the layout's public part is 220
    // bytes, HeaderTag at 349 in a device mode with dmSize 188 is read at 317.
    return layoutOffset - size_t(kDevmodePublicSize) + ReadLe16(devmode + dmo::Size);
}

bool DriverTypeRuleHolds(const BYTE* devmode, const Identity& id) {
    uint8_t type = devmode[At(devmode, pho::DriverType)];
    // Identity types 0 and 1 require the same byte. Any other identity type accepts every stored
    // byte.
    if (id.driverType == 0) return type == 0;
    if (id.driverType == 1) return type == 1;
    return true;
}
bool TagMatches(const BYTE* devmode, const Identity& id) {
    return ReadLe32(devmode + At(devmode, pho::HeaderTag)) == id.tag;
}
bool SizeMatches(const BYTE* devmode) {
    return ReadLe32(devmode + At(devmode, pho::PrivateSize)) == uint32_t(DevmodePrivateSize());
}
bool ClassMatches(const BYTE* devmode, const Identity& id) {
    // The stored class is a single byte, so only identity classes below 256 can ever match.
    return devmode[At(devmode, pho::MachineId)] == id.modelClass;
}

}  // namespace

size_t PrivateTextLength(const BYTE* devmode, size_t devmodeBytes, size_t offset) {
    size_t n = 0;
    while (offset + n < devmodeBytes && devmode[offset + n] != 0) ++n;
    return n;
}

int IsPrivateTextFitting(const BYTE* devmode, const PrivateTextField& field) {
    if (!devmode) return 0;
    // The scan is bounded by the end of this driver's private part at the record's own dmSize.
    // Example: a 21-byte TrackID followed by a zero measures 21 and fits; a nonzero 22nd byte
    // measures 22 and fails.
    const size_t end = size_t(ReadLe16(devmode + dmo::Size)) + size_t(DevmodePrivateSize());
    return PrivateTextLength(devmode, end, At(devmode, field.offset)) <= field.width ? 1 : 0;
}

int IsDevmodeWellFormed(const BYTE* devmode) {
    if (!devmode) return 0;
    // All seven text fields must fit; the first one that does not gives 0.
    for (const PrivateTextField& t : {kIniFileNameText, kCdcVersionText, kZpjlVersionText, kTrackIdText,
                                      kCopyProtectFontText, kHFFontNameText, kHFStringText})
        if (!IsPrivateTextFitting(devmode, t)) return 0;
    return 1;
}

int IsDevmodeCurrent(const BYTE* devmode) {
    if (!devmode) return 0;
    Identity id = TemplateIdentity();
    // Current requires tag, private size, device-mode version, class and driver-type rule.
    // Compatible drops size and version; same layout drops only the version.
    return TagMatches(devmode, id) && SizeMatches(devmode) &&
           ReadLe32(devmode + At(devmode, pho::DevmodeVersion)) == id.version && ClassMatches(devmode, id) &&
           DriverTypeRuleHolds(devmode, id);
}

int IsDevmodeCompatible(const BYTE* devmode) {
    if (!devmode) return 0;
    Identity id = TemplateIdentity();
    return TagMatches(devmode, id) && ClassMatches(devmode, id) && DriverTypeRuleHolds(devmode, id);
}

int IsDevmodeSameLayout(const BYTE* devmode) {
    if (!devmode) return 0;
    Identity id = TemplateIdentity();
    return TagMatches(devmode, id) && SizeMatches(devmode) && ClassMatches(devmode, id) &&
           DriverTypeRuleHolds(devmode, id);
}

uint8_t GetEnvironmentByte(const BYTE* devmode, uint16_t settingId) {
    if (!devmode || settingId < kFirstEnvironmentSetting || settingId > kLastEnvironmentSetting) return 0;
    // The environment bytes use the fixed layout offset, not At(), so this is meant for device
    // modes of this driver's layout. Example: id 730 reads byte 1222. Ids outside 726-743 read as
    // 0, which looks the same as a stored 0.
    return devmode[pho::Environment + (settingId - kFirstEnvironmentSetting)];
}

void SetEnvironmentByte(BYTE* devmode, uint16_t settingId, uint8_t value) {
    // Ids outside 726-743 are ignored without any signal.
    if (!devmode || settingId < kFirstEnvironmentSetting || settingId > kLastEnvironmentSetting) return;
    devmode[pho::Environment + (settingId - kFirstEnvironmentSetting)] = value;
}

}  // namespace core
