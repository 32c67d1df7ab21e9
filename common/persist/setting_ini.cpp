// One setting as a line of a settings file.
#include "common/persist/setting_ini.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"

namespace core {

namespace {

using WString = std::basic_string<WCHAR>;

// Reader buffers hold 16 characters, and ParseIniNumber stops at index 14, so a number has at most
// 15 characters, sign included; 15 digits cannot overflow int64.
constexpr size_t kNumberChars = 16;  // 15 characters and the terminator

// Copies at most capacity-1 characters and always terminates, so "12345" into capacity 4 gives
// "123". A null buffer or zero capacity writes nothing.
void CopyOut(const WString& text, WCHAR* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return;
    size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
}

// The two texts whose empty value is a value of its own: they are read with
// a default that no file holds, so that a missing key can be told apart.
bool EmptyIsValue(uint32_t id) { return id == sid::rdmCopyProtectChar || id == sid::wdmAuthenticationUserName; }

// Types 13 and 15 keep UTF-16 code units low byte first in the setting's bytes; type 14 keeps
// narrow ANSI bytes.
bool IsStringType(unsigned type) { return type >= 13 && type <= 15; }

// One and two bytes are zero-extended, so bytes FF FF give 65535; four bytes are taken as signed.
// Any other size gives 0. memcpy avoids unaligned loads.
int32_t LoadSized(const BYTE* p, unsigned size) {
    if (size == 1) return p[0];
    if (size == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    if (size == 4) {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    return 0;
}

// Copies the first size bytes of value, which are its low bytes on little-endian Windows hosts.
// Other sizes leave p untouched.
void StoreSized(BYTE* p, unsigned size, uint32_t value) {
    if (size == 1 || size == 2 || size == 4) std::memcpy(p, &value, size);
}

// The key's text, or the default when the key is missing.
DWORD ReadKey(PrinterContext* ctx, const SettingDescriptor* d, const WCHAR* path, const char* sectionText,
              uint32_t* position, const WCHAR* def, WCHAR* buffer, DWORD size) {
    // With sectionText, the lookup scans the text in memory from *position. Otherwise it reads the
    // file under the descriptor's section, or the printer-name section when the descriptor has
    // none.
    if (sectionText) return ReadIniTextValue(d->valueName, def, buffer, size, sectionText, position);
    const WCHAR* section = d->section ? d->section : GetPrinterName(ctx);
    return IniReadString(section, d->valueName, def, buffer, size, path);
}

WString SameLengthText(size_t n, WCHAR c) { return WString(n, c); }

}  // namespace

// Only the colon is tested, not whether the first character is a letter: "C:\a" gives 1 and
// "\\host" gives 0. path[1] is read only when path[0] is not 0.
int IsDrivePath(const WCHAR* path) { return path && path[0] && path[1] == TEXT(':') ? 1 : 0; }

namespace {
// The settings a settings or preset file never carries, since such files
// lie in the data directory every user of the printer reads: the passwords
// and network keys, which are secrets, and the user code, which is none (a
// job carries it in the clear) but is the accounting code of the user who
// typed it, not of whoever takes the file.
constexpr uint16_t kSharedFileExcludedIds[] = {
    sid::rdmUserCode,           sid::rdmJOBPassword,        sid::rdmStoredPassword,
    sid::rdmSavePrintPassword,  sid::rdmPrintAndSavePassword, sid::wdmAuthenticationPassword,
    sid::wdmAuthenticationNetworkKey, sid::wdmChkAuthenticationPassword, sid::wdmJOBPassword,
    sid::wdmStoredPassword,     sid::wdmChkAuthenticationNetworkKey,
};
}  // namespace

// Linear scan over the 11 excluded ids.
int IsKeptOutOfSharedFiles(uint32_t id) {
    for (uint16_t s : kSharedFileExcludedIds)
        if (s == id) return 1;
    return 0;
}

// Compares the key, ignoring case, with each excluded setting's static name. Ids without a static
// descriptor or name are skipped, and a null or empty key gives 0.
int IsKeptOutOfSharedFilesKey(const WCHAR* key) {
    if (!key || !key[0]) return 0;
    for (uint16_t id : kSharedFileExcludedIds) {
        const StaticSettingDescriptor* s = FindStaticSetting(id);
        if (s && s->name && lstrcmpiW(s->name, key) == 0) return 1;
    }
    return 0;
}

// A zero capacity becomes a 1-byte block, so a buffer that was set up always has data. When the
// allocation fails, data stays null and every appender answers 0.
int InitIniSectionBuffer(IniSectionBuffer* buffer, uint32_t capacity) {
    if (!buffer) return 0;
    buffer->length = 0;
    buffer->capacity = 0;
    buffer->refused = 0;
    buffer->data = static_cast<char*>(AllocZeroed(capacity ? capacity : 1));
    if (!buffer->data) return 0;
    buffer->capacity = capacity ? capacity : 1;
    return 1;
}

// Clearing data makes later appends answer 0. refused is left as it was.
void FreeIniSectionBuffer(IniSectionBuffer* buffer) {
    if (!buffer) return;
    FreeMemory(buffer->data);
    buffer->data = nullptr;
    buffer->length = buffer->capacity = 0;
}

namespace {

// Doubles the block (at least by `more` bytes); false when memory runs out.
bool Grow(IniSectionBuffer* buffer, size_t more) {
    // Doubles the capacity unless length+more+1 is larger. For example, capacity 32768, length
    // 32000 and more 1000 give 65536. Sizes above 0x7FFFFFFF are refused. Only length bytes are
    // copied; the rest of the block stays zeroed.
    uint64_t want = uint64_t(buffer->capacity) * 2;
    if (want < uint64_t(buffer->length) + more + 1) want = uint64_t(buffer->length) + more + 1;
    if (want > 0x7FFFFFFF) return false;
    char* grown = static_cast<char*>(AllocZeroed(size_t(want)));
    if (!grown) return false;
    if (buffer->data) std::memcpy(grown, buffer->data, buffer->length);
    FreeMemory(buffer->data);
    buffer->data = grown;
    buffer->capacity = uint32_t(want);
    return true;
}

}  // namespace

// Tries the append in place, grows once only when it did not fit, then retries. A second failure
// answers 0 without setting refused. Invalid header text sets refused, so the whole section is
// dropped.
int AppendIniSection(IniSectionBuffer* buffer, const WCHAR* section) {
    if (!buffer || !buffer->data || !section) return 0;
    if (!IsIniSectionText(section)) {
        buffer->refused = 1;
        return 0;
    }
    if (AppendIniSectionHeader(&buffer->length, section, buffer->data, buffer->capacity)) return 1;
    // A character of the ANSI code page takes at most two bytes.
    if (!Grow(buffer, WideLength(section) * 2 + 4)) return 0;
    return AppendIniSectionHeader(&buffer->length, section, buffer->data, buffer->capacity);
}

// Same pattern as AppendIniSection. The growth allows two bytes per character for both key and
// value, plus room for "=" and CRLF.
int AppendIniLine(IniSectionBuffer* buffer, const WCHAR* key, const WCHAR* value) {
    if (!buffer || !buffer->data || !key || !value) return 0;
    if (!IsIniKeyText(key) || !IsIniValueText(value)) {
        buffer->refused = 1;
        return 0;
    }
    if (AppendIniKeyLine(&buffer->length, key, value, buffer->data, buffer->capacity)) return 1;
    if (!Grow(buffer, (WideLength(key) + WideLength(value)) * 2 + 4)) return 0;
    return AppendIniKeyLine(&buffer->length, key, value, buffer->data, buffer->capacity);
}

// One leading sign is accepted. Digits are taken up to the first other character or index 14, so
// "-42x" gives -42 and a lone "-" gives 0.
int64_t ParseIniNumber(const WCHAR* text) {
    if (!text) return 0;
    size_t i = 0;
    bool negative = false;
    if (text[i] == TEXT('-') || text[i] == TEXT('+')) negative = text[i++] == TEXT('-');
    int64_t value = 0;
    for (; i < kNumberChars - 1 && text[i] >= TEXT('0') && text[i] <= TEXT('9'); ++i) value = value * 10 + (text[i] - TEXT('0'));
    return negative ? -value : value;
}

// Signed types go through int32_t, so a word of 0xFFFFFFFF prints as "-1"; unsigned types print it
// as 4294967295. Bit types print "1" or "0".
int FormatSettingIniValue(PrinterContext* ctx, const SettingDescriptor* d, WCHAR* buffer, size_t capacity) {
    if (!ctx || !d || !buffer || capacity == 0) return 0;
    BYTE* p = GetContextSettingAddress(ctx, d);
    if (!p) return 0;
    unsigned type = SettingTypeOf(d->typeWord);
    unsigned size = SettingSizeOf(d->typeWord);
    uint32_t v = uint32_t(ReadSettingValue(ctx, d));
    switch (type) {
        case kTypeS8:
        case kTypeS16:
        case kTypeU32Counter: CopyOut(DecimalText(int32_t(v)), buffer, capacity); return 1;
        case kTypeU8:
        case kTypeU16:
        case kTypeU32: CopyOut(DecimalText(v), buffer, capacity); return 1;
        default: break;
    }
    if (IsBitType(type)) {
        CopyOut(v ? WString(1, TEXT('1')) : WString(1, TEXT('0')), buffer, capacity);
        return 1;
    }
    // Types 7-12 get their text from GetSettingText into a zeroed buffer of size+2 characters.
    if (type >= 7 && type <= 12) {
        std::vector<WCHAR> text(size_t(size) + 2, 0);
        GetSettingText(ctx, d, text.data());
        CopyOut(WString(text.data()), buffer, capacity);
        return 1;
    }
    if (IsStringType(type)) {
        WString text;
        if (type == 14) {
            // The narrow bytes are limited to size and then cut at the first NUL, so a field
            // without a terminator still ends at its size.
            std::string narrow(reinterpret_cast<const char*>(p), size);
            narrow.resize(std::strlen(narrow.c_str()));
            std::vector<WCHAR> wide(narrow.size() + 1, 0);
            AnsiToWide(wide.data(), narrow.c_str(), int(wide.size()));
            text = wide.data();
        } else {
            // Reads byte pairs until a NUL unit or the end of the field; an odd last byte is
            // ignored.
            for (unsigned i = 0; i + 1 < size; i += 2) {
                WCHAR c = WCHAR(p[i] | (p[i + 1] << 8));
                if (!c) break;
                text.push_back(c);
            }
        }
        CopyOut(text, buffer, capacity);
        return 1;
    }
    // Any other type prints the raw stored number read by size.
    CopyOut(DecimalText(LoadSized(p, size)), buffer, capacity);
    return 1;
}

int ReadSettingFromIni(PrinterContext* ctx, SettingDescriptor* d, const WCHAR* path, const char* sectionText,
                       uint32_t* position, bool emptyTextIsValue) {
    // Having nothing to read counts as success. A missing context or work area, checked next, is a
    // failure.
    if (!IsDrivePath(path) || !d || !d->valueName) return 1;
    if (!ctx || !ctx->workArea) return 0;
    BYTE* p = GetContextSettingAddress(ctx, d);
    if (!p) return 0;
    unsigned type = SettingTypeOf(d->typeWord);
    unsigned size = SettingSizeOf(d->typeWord);
    uint32_t scratch = 0;
    // A local cursor stands in when the caller gives no position, so the text scan always has one.
    if (!position) position = &scratch;

    if ((type >= 7 && type <= 12) || IsStringType(type)) {
        // A buffer of as many characters as the setting has bytes, with room
        // for the sentinel default of the two empty-allowed texts.
        const bool emptyIsValue = emptyTextIsValue || EmptyIsValue(uint32_t(d->id));
        // The sentinel has size+9 stars and the buffer has size+11 characters, so the default
        // comes back whole; for size 32 that is 41 stars in 43 characters. Getting the sentinel
        // back means the key is missing.
        WString sentinel = emptyIsValue ? SameLengthText(size_t(size) + 9, TEXT('*')) : WString();
        std::vector<WCHAR> text(size_t(size) + 11, 0);
        // Ordinary texts are read with at most size characters, or 1 when size is 0. Empty-allowed
        // texts use the whole buffer so that the sentinel comparison works.
        DWORD chars = emptyIsValue ? DWORD(text.size()) : DWORD(size ? size : 1);
        DWORD n = ReadKey(ctx, d, path, sectionText, position, sentinel.c_str(), text.data(), chars);
        if (emptyIsValue) {
            if (WString(text.data()) == sentinel) return 0;
            // A value as long as the field is cut to size-1 characters. For size 32, a
            // 40-character value keeps 31 characters and a terminator.
            if (n >= size && size) text[size - 1] = 0;
        } else if (n == 0 || !text[0]) {
            return 0;
        }
        if (type == 14) {
            WriteSettingValue(ctx, d, 0);
            if (size) WideToAnsi(reinterpret_cast<char*>(p), text.data(), int(size));
        } else if (type == 13 || type == 15) {
            WriteSettingValue(ctx, d, 0);
            std::memset(p, 0, size);
            // Stops while i+3 < size, so the last two bytes always stay as the zero written by
            // memset. A field of 8 bytes takes 3 characters; a field under 4 bytes takes none.
            for (unsigned i = 0, c = 0; i + 3 < size + 0u && text[c]; i += 2, ++c) {
                p[i] = BYTE(text[c] & 0xFF);
                p[i + 1] = BYTE(text[c] >> 8);
            }
        } else {
            SetSettingText(ctx, d, text.data());
        }
        return 1;
    }

    WCHAR number[kNumberChars] = {};
    DWORD n = ReadKey(ctx, d, path, sectionText, position, TEXT(""), number, DWORD(kNumberChars));
    // The empty default makes a missing key and an empty value both answer 0.
    if (n == 0 || !number[0]) return 0;
    // The parsed number is cut to 32 bits, so "-1" becomes 0xFFFFFFFF before it is stored by type.
    uint32_t value = uint32_t(int32_t(ParseIniNumber(number)));
    switch (type) {
        case kTypeS8:
        case kTypeS16:
        case kTypeU32Counter:
        case kTypeU8:
        case kTypeU16:
        case kTypeU32: WriteSettingValue(ctx, d, value); return 1;
        default: break;
    }
    if (IsBitType(type)) {
        WriteSettingValue(ctx, d, value ? 1 : 0);
        return 1;
    }
    WriteSettingValue(ctx, d, reinterpret_cast<SettingWord>(p));  // change mark and dirty flag only
    // Only the low bytes survive: "300" stored in one byte gives 44, since 300 is 0x12C.
    StoreSized(p, size, value);
    return 1;
}

int WriteSettingToIni(HANDLE, PrinterContext* ctx, SettingDescriptor* d, const WCHAR* path, IniSectionBuffer* buffer) {
    if (!IsDrivePath(path) || !d || !d->valueName) return 1;
    // Excluded settings answer 1 before the context is checked, so they are skipped without
    // failing even when no context is given.
    if (IsKeptOutOfSharedFiles(uint32_t(d->id))) return 1;
    if (!ctx || !ctx->workArea) return 0;
    unsigned size = SettingSizeOf(d->typeWord);
    // The buffer holds 32 characters beyond the setting's byte size. That covers any 32-bit
    // decimal for small settings, and longer texts are cut by CopyOut.
    std::vector<WCHAR> value(size_t(size) + 32, 0);
    if (!FormatSettingIniValue(ctx, d, value.data(), value.size())) return 0;
    // With a buffer, the line joins the section text for one rewrite. An invalid key or value sets
    // refused there.
    if (buffer) return AppendIniLine(buffer, d->valueName, value.data());
    const WCHAR* section = d->section ? d->section : GetPrinterName(ctx);
    return IniWriteString(section, d->valueName, value.data(), path) ? 1 : 0;
}

}  // namespace core
