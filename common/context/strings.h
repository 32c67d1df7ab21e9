// Resource strings, text conversion and number formatting.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

HMODULE LoadResourceDll(PrinterContext* ctx);
void FreeResourceDlls(PrinterContext* ctx);
void LoadResourceString(PrinterContext* ctx, uint32_t id, WCHAR* buffer, int size, int decorate);
void DecorateResourceString(PrinterContext* ctx, uint32_t id, WCHAR* buffer, int size);
// ANSI code page conversions, always terminated within the capacity; a
// capacity below 1 means the source length plus one.
WCHAR* AnsiToWide(WCHAR* buffer, const char* text, int capacity);
char* WideToAnsi(char* buffer, const WCHAR* text, int capacity);
// Fixed point with as many decimals as the scale has factors of ten; the sign
// only when the context allows negative numbers (the magnitude always).
// buffer must hold 32 characters.
void FormatFixedPoint(WCHAR* buffer, uint32_t scale, int32_t value, PrinterContext* ctx);
void FixDecimalSeparator(WCHAR* text);
int GetUserCountryGroup(PrinterContext* ctx);
void ApplyRegionalDefaults(PrinterContext* ctx);
int OpenBitmapFile(const WCHAR* path, int* file);

}  // namespace core
