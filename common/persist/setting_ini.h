// One setting as a "key=value" line of an initialisation-format file: the
// value text by the setting's type code, the number parsing of the readers,
// and the section text that a transfer builds before it replaces the section
// in the file.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"

namespace core {

// A section text being built in memory. Lines are appended at `length`; the
// block grows when a line does not fit, so a section is never cut or written
// past its end.
struct IniSectionBuffer {
    char* data = nullptr;  // AllocZeroed block of `capacity` bytes
    uint32_t length = 0;
    uint32_t capacity = 0;
    // Set when a name or value could not be appended because the file cannot
    // hold it as one line; the section is then not written at all.
    int refused = 0;
};
constexpr uint32_t kIniSectionBufferSize = 32768;

// 1 when the block of `capacity` bytes could be had (length 0).
int InitIniSectionBuffer(IniSectionBuffer* buffer, uint32_t capacity = kIniSectionBufferSize);
void FreeIniSectionBuffer(IniSectionBuffer* buffer);
// "[section]" CRLF and "key=value" CRLF; 0 when memory runs out, or (refused
// set) for a name or value that is not one line (IsIniValueText and the others).
int AppendIniSection(IniSectionBuffer* buffer, const WCHAR* section);
int AppendIniLine(IniSectionBuffer* buffer, const WCHAR* key, const WCHAR* value);

// Settings whose value never reaches a settings file, which every user of the
// printer may read: the job and stored passwords (207, 208, 610, 682, 1146,
// 1147) and the authentication values (1143-1145, 1148), which are secrets,
// and the user code (203), which is no secret but belongs to the user who
// typed it.
int IsKeptOutOfSharedFiles(uint32_t id);
// 1 when an ini key names such a setting; keys of settings files match
// without regard to case, as the files are read.
int IsKeptOutOfSharedFilesKey(const WCHAR* key);

// The decimal number at the start of text (at most 15 characters, optional
// sign, stops at the first other character); 0 for a text without digits.
int64_t ParseIniNumber(const WCHAR* text);

// The value text of a setting as a settings file holds it, into buffer of
// capacity characters; 0 when the setting has no storage.
int FormatSettingIniValue(PrinterContext* ctx, const SettingDescriptor* d, WCHAR* buffer, size_t capacity);

// Reads one setting from the descriptor's section and key (the context's
// printer-name section when the descriptor has none): from sectionText when
// given (the scan goes on from *position and wraps once), else from the file.
// 1 when read; 0 when the key is missing or its value is empty (the setting
// keeps its value). rdmCopyProtectChar and wdmAuthenticationUserName take an
// empty value as their value, and so does every text setting when
// emptyTextIsValue is set (a stamp's texts may be empty): then only a missing
// key is not read. Answers 1 without doing anything when the path does not
// begin with a drive letter and colon or the descriptor has no key.
int ReadSettingFromIni(PrinterContext* ctx, SettingDescriptor* d, const WCHAR* path, const char* sectionText,
                       uint32_t* position, bool emptyTextIsValue = false);
// Writes one setting as "key=value": appended to buffer when given, else
// written into the file under the descriptor's section. A setting kept out of
// shared files (IsKeptOutOfSharedFiles) is never written (answers 1). The
// printer handle is not used. Same path and key tests as the reader.
int WriteSettingToIni(HANDLE printer, PrinterContext* ctx, SettingDescriptor* d, const WCHAR* path,
                      IniSectionBuffer* buffer);

// 1 when path begins with a drive letter and a colon.
int IsDrivePath(const WCHAR* path);

}  // namespace core
