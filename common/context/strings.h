// Resource strings, text conversion and number formatting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/context/context.h"

namespace core {

// The context's resource library, loaded on first use from
// GetLocalizedResourcePath; null when the model names none or it cannot be
// loaded (remembered: the library of a language is tried once per context).
HMODULE LoadResourceDll(PrinterContext* ctx);
// Characters of a wide text before its terminator; 0 for null.
size_t WideLength(const WCHAR* s);
// Whether two texts are equal character for character; false when either is
// null.
bool SameText(const WCHAR* a, const WCHAR* b);
bool SameText(const char* a, const char* b);
// Whether s begins with prefix, the letters A-Z and a-z matching without
// case and every other character only itself; false when either is null.
bool StartsNoCase(const WCHAR* s, const WCHAR* prefix);
bool StartsNoCase(const char* s, const char* prefix);
// Whether text is a run of decimal digits 0-9: at least one, nothing else
// (false for an empty text, which names no number; a caller that accepts an
// empty text says so itself).
bool IsDigits(std::string_view text);
bool IsDigits(std::basic_string_view<WCHAR> text);
void FreeResourceDlls(PrinterContext* ctx);
void LoadResourceString(PrinterContext* ctx, uint32_t id, WCHAR* buffer, int size, int decorate);
// Completes a loaded string by the decoration table: a setting's text after
// ":" (post-tray names), a custom size "(w x l<unit>)" (custom size slots and
// the custom paper and print sizes), the display unit's name, module event 16,
// a size-range format filled with the range's minimum and maximum, or the
// custom media name. Ids outside the table are left alone.
void DecorateResourceString(PrinterContext* ctx, uint32_t id, WCHAR* buffer, int size);
// Cuts 8-bit text to at most size-1 bytes without splitting a double-byte
// character (lead bytes 0x81-0x9F and 0xE0-0xFC, whatever the code page);
// returns the new length.
int CutDoubleByteText(char* text, int size);
// buffer := format with its first two "%s" replaced by first and second (the
// text is never used as a printf format), cut to size characters with the
// terminator. Returns how many placeholders were filled.
int FillTwoPlaceholders(WCHAR* buffer, int size, const WCHAR* format, const WCHAR* first, const WCHAR* second);
// ANSI code page conversions, always terminated within the capacity; a
// capacity below 1 means the source length plus one.
WCHAR* AnsiToWide(WCHAR* buffer, const char* text, int capacity);
char* WideToAnsi(char* buffer, const WCHAR* text, int capacity);
// WideToAnsi of text up to its first terminator (at most all of the view) as
// a string of at most capacity - 1 bytes; a capacity below 1 keeps the whole
// text.
std::string WideToAnsiString(std::basic_string_view<WCHAR> text, int capacity);
// 8-bit text the driver formats itself (digits, ASCII names) as wide text,
// each byte one character.
std::basic_string<WCHAR> WidenBytes(std::string_view text);
// Copies text with its terminator into buffer (size characters) when it fits
// and returns its length; else empties the buffer and returns 0. Nothing is
// written to a null or empty buffer.
DWORD PutText(WCHAR* buffer, DWORD size, std::basic_string_view<WCHAR> text);
// A number in decimal digits ("-" before a negative one), as wide text.
std::basic_string<WCHAR> DecimalText(long long value);
// Fixed point with as many decimals as the scale has factors of ten, with the
// context's decimal separator; a negative value keeps its sign only when
// withSign is set (the magnitude always). buffer must hold 32 characters.
void FormatFixedPoint(WCHAR* buffer, uint32_t scale, int32_t value, bool withSign, PrinterContext* ctx);
void FixDecimalSeparator(WCHAR* text);
int GetUserCountryGroup(PrinterContext* ctx);
void ApplyRegionalDefaults(PrinterContext* ctx);
int OpenBitmapFile(const WCHAR* path, int* file);

}  // namespace core
