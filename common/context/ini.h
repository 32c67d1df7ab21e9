// Initialisation files: the private-profile wrappers that normalise section
// names, the 8-bit in-memory reader with a remembered scan position, and the
// section rebuild that rewrites a file with one section replaced.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Every "[" and "]" becomes "," in place; returns text.
WCHAR* SanitizeSectionName(WCHAR* text);

// What may go into an initialisation file, so that no text a user or a file
// supplies adds a line, a key or a section to it: a value holds no CR or LF
// (a NUL ends it); a key, in addition, no "=" and no "[" or ";" at its start;
// a section name no CR, LF or "]". A null text passes (it deletes). The
// writers below refuse anything else with ERROR_INVALID_DATA and write nothing.
int IsIniValueText(const WCHAR* text);
int IsIniKeyText(const WCHAR* text);
int IsIniSectionText(const WCHAR* text);
UINT IniReadInt(const WCHAR* section, const WCHAR* key, int def, const WCHAR* file);
// 0 (last error ERROR_INVALID_DATA, nothing written) for a section, key or
// value the file cannot hold as one line (above); the section's "[" and "]"
// become "," first.
DWORD IniReadString(const WCHAR* section, const WCHAR* key, const WCHAR* def, WCHAR* buffer, DWORD size,
                    const WCHAR* file);
BOOL IniWriteString(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file);

// Whole file as 8-bit text plus a zero byte (FreeTextFile); a missing file is
// created empty. Only "X:" paths.
char* LoadTextFile(const WCHAR* path);
int FreeTextFile(char* text);
// First line of the section's body, or null.
const char* FindIniSection(const WCHAR* section, const char* text);
DWORD ReadIniTextValue(const WCHAR* key, const WCHAR* def, WCHAR* buffer, DWORD size, const char* sectionText,
                       uint32_t* position);
int ReadIniTextInt(const WCHAR* key, int def, const char* sectionText, uint32_t* position);
const char* NextLine(const char* text);

// Appenders: write at *length into a buffer of capacity bytes; 0 (nothing
// written) for null arguments, when the line does not fit, or (last error
// ERROR_INVALID_DATA) for a name or value the file cannot hold as one line.
int AppendIniSectionHeader(uint32_t* length, const WCHAR* section, char* buffer, uint32_t capacity);
int AppendIniKeyLine(uint32_t* length, const WCHAR* key, const WCHAR* value, char* buffer, uint32_t capacity);
// The line that opens section name ("[name]", name compared without regard
// to case) in the first length bytes of an 8-bit text, or null; outLength
// (optional) receives the section's length up to the next line that begins
// with "[" or the end of the given length.
const char* FindIniTextSection(const char* name, const char* text, uint32_t length, uint32_t* outLength);
// Rewrites the file with the new section first and every other section after
// it in order. A section name that is not one line without "]" is refused
// (ERROR_INVALID_DATA), as is a text that does not open with that section's
// header or holds a NUL or another header line. A file that exists but cannot be read fails with nothing
// written; the rewrite goes to a temporary file renamed over the original.
// On failure the system error is kept in the work area's loadSystemError.
int ReplaceIniFileSection(PrinterContext* ctx, const WCHAR* path, const WCHAR* section, const char* text,
                          uint32_t length);

}  // namespace core
