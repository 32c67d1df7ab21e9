// Initialisation files: the private-profile wrappers that normalise section
// names, the 8-bit in-memory reader with a remembered scan position, and the
// section rebuild that rewrites a file with one section replaced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/context/context.h"

namespace core {

// Every "[" and "]" becomes "," in place; returns text.
WCHAR* SanitizeSectionName(WCHAR* text);

// The form in which a section name stands in an ANSI initialisation file,
// which holds only what the ANSI code page holds. A name whose every
// character the code page holds (comes back the same from a conversion to
// the code page and back) stands as it is, byte for byte. In any other name
// each character the code page cannot hold (a surrogate pair as its two
// units) and each "\" stand as "\u" and the four upper-case hexadecimal
// digits of the UTF-16 unit: "PR ✓" stands as "PR \u2713" (in Windows-1252),
// "\\srv\PR ✓" as "\u005C\u005Csrv\u005CPR \u2713". The form
// is reversible (every "\" of it opens an escape) and distinct for distinct
// names, also where they differ only outside the code page; and it never
// equals a name the code page holds that has no "\" followed by "u" and
// four hexadecimal digits, such as every printer name (a local printer's
// name holds no "\", a connection's begins with two).
std::basic_string<WCHAR> AnsiSectionName(std::basic_string_view<WCHAR> name);
// The section name the private-profile wrappers below hand the platform for
// file: "[" and "]" made "," (SanitizeSectionName), then in its ANSI form
// (AnsiSectionName) unless file is a Unicode file (it begins with the UTF-16
// byte-order mark FF FE), where the profile functions keep any name as it is.
std::basic_string<WCHAR> ProfileSectionName(const WCHAR* section, const WCHAR* file);
// The 8-bit text of a section's header name in the ANSI form, as the
// in-memory readers and the section rewrites below find and write it (the
// name taken as given: no "[" or "]" is changed).
std::string AnsiSectionBytes(const WCHAR* section);

// What may go into an initialisation file, so that no text a user or a file
// supplies adds a line, a key or a section to it: a value holds no CR or LF
// (a NUL ends it); a key, in addition, no "=" and no "[" or ";" at its start;
// a section name no CR, LF or "]". A null text passes (it deletes). The
// writers below refuse anything else with ERROR_INVALID_DATA and write nothing.
int IsIniValueText(const WCHAR* text);
int IsIniKeyText(const WCHAR* text);
int IsIniSectionText(const WCHAR* text);
UINT IniReadInt(const WCHAR* section, const WCHAR* key, int def, const WCHAR* file);
DWORD IniReadString(const WCHAR* section, const WCHAR* key, const WCHAR* def, WCHAR* buffer, DWORD size,
                    const WCHAR* file);
// GetPrivateProfileSectionW under the section's name as the wrappers write
// it (ProfileSectionName); 0 when the name cannot be copied.
DWORD IniReadSection(const WCHAR* section, WCHAR* buffer, DWORD size, const WCHAR* file);

// The largest initialisation file the driver reads or writes. Every reader
// and writer here holds to it, so no write makes a file that a later read
// cannot take whole (the platform's profile reader takes files of this size).
constexpr DWORD kIniFileSizeLimit = DWORD(64) << 20;
// What a file is to the readers: kIniFileReadable (it exists and is at most
// kIniFileSizeLimit bytes), kIniFileMissing (no such file), or
// kIniFileUnreadable (a folder, a file above the limit - last error
// ERROR_FILE_TOO_LARGE - or one that cannot be opened). A list read from an
// unreadable file is not an empty list: its callers report the file.
constexpr int kIniFileReadable = 1;
constexpr int kIniFileMissing = 0;
constexpr int kIniFileUnreadable = -1;
int CheckIniFile(const WCHAR* path);

// The writers hold the settings-file mutex (LockSettingsFiles) for their
// read-modify-write of the file, as every section rewrite does, so a key
// written here and a section replaced by another thread or process never
// drop each other's change. 0 (last error ERROR_INVALID_DATA, nothing
// written) for a section, key or value the file cannot hold as one line
// (above), and (ERROR_FILE_TOO_LARGE) when the file would grow beyond
// kIniFileSizeLimit; the section's "[" and "]" become "," first. A null
// value deletes the key, a null key the section.
BOOL IniWriteString(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file);
// Replaces the keys of a section by entries ("key=value" texts, each ended by
// a NUL, the list by one more), under the mutex as above; every entry must be
// one line with a key. 0 when refused or not written.
BOOL IniWriteSection(const WCHAR* section, const WCHAR* entries, const WCHAR* file);

// Whole file as 8-bit text plus a zero byte (FreeTextFile). Only "X:" paths;
// null for a missing file (nothing is created), a file above
// kIniFileSizeLimit or one that cannot be read.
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
// header or holds a NUL or another header line. A file that exists but cannot
// be read, or is or would become larger than kIniFileSizeLimit
// (ERROR_FILE_TOO_LARGE), fails with nothing written; the rewrite goes to a
// temporary file renamed over the original. The settings-file mutex is held
// from the read to the rename. On failure the system error is kept in the
// work area's loadSystemError.
int ReplaceIniFileSection(PrinterContext* ctx, const WCHAR* path, const WCHAR* section, const char* text,
                          uint32_t length);
// The same rewrite with the section's other lines kept: every line of the
// file's section whose key none of the new lines carries (compared without
// regard to case) follows the new lines, so the keys of text are replaced or
// added and the rest of the section stays. The caller holds the file's lock.
int MergeIniFileSection(PrinterContext* ctx, const WCHAR* path, const WCHAR* section, const char* text,
                        uint32_t length);

// One line of a section as the file holds it: its key (the text before "=",
// trailing blanks removed) and the whole line without its line break.
struct IniSectionLine {
    std::string key;
    std::string whole;
};
// The non-empty lines of section name (8-bit, compared without regard to
// case) read straight from the file, never from a cached copy, so a change
// another process made under the file's lock is seen. Empty when the file or
// the section is missing. readable (when given) is set false for a file that
// exists but cannot be read whole (above kIniFileSizeLimit, or no access):
// that is no empty section.
std::vector<IniSectionLine> ReadIniSectionLines(const WCHAR* path, const std::string& name,
                                                bool* readable = nullptr);
// Keys compared as the private-profile functions compare them (ASCII
// letters without regard to case).
bool SameIniKey(const std::string& a, const std::string& b);

}  // namespace core
