// The printer-data store: loading and saving the printer-level settings
// (10001-10442) and printer work values (1496-1586) kept in the printer's
// data, and the settings kept as keys of the per-printer data initialisation
// file; one setting to and from its printer-data value; the packed lock and
// action words; the three font lists of the printer; and printer data read
// through a print server's configuration library.
#pragma once

#include <cstdint>

#include "common/context/block_refs.h"
#include "common/context/context.h"
#include "common/rules/font_queries.h"
#include "common/settings/setting_table.h"

namespace core {

class PrinterDataValues;  // common/context/printer_data.h

// ---- print-server configuration library ------------------------------------------------------
// The entry points of the maker's print-server management library, bound by
// name. Every one but the server-type query answers 0 for success. Strings are
// 8-bit in the ANSI code page unless they are WCHAR.
using ServerFileSizeProc = int (*)(void* connection, BYTE serverType, const char* source, DWORD kind,
                                   const char* serverPrinter, DWORD* size);
using ServerGetDataProc = int (*)(void* session, BYTE serverType, const char* printer, const char* key,
                                  const char* valueName, DWORD size, BYTE* buffer);
using ServerGetSizeProc = int (*)(void* session, BYTE serverType, const char* printer, const char* key,
                                  const char* valueName, DWORD* size);
using ServerDevmodeProc = int (*)(void* connection, BYTE serverType, const char* printer, DWORD size, BYTE* buffer);
using ServerDevmodeSizeProc = int (*)(void* connection, BYTE serverType, const char* printer, DWORD* size);
using ServerSetDevmodeProc = int (*)(BYTE serverType, const WCHAR* printer, const WCHAR* modulePath,
                                     const WCHAR* entryName, DWORD reserved1, DWORD reserved2);
using ServerGetFileProc = int (*)(void* connection, BYTE serverType, const char* source, const char* target,
                                  DWORD reserved1, DWORD reserved2, DWORD size);
using ServerDisconnectProc = int (*)(void* connection, BYTE* connectionBlock, BYTE serverType);
using ServerConnectExProc = int (*)(BYTE serverType, void** connection, BYTE* connectionBlock,
                                    const char* serverReference, DWORD* reserved);
using ServerClearProc = int (*)(const WCHAR* printer, BYTE serverType);
using ServerOsTypeProc = int (*)(void* connection, BYTE serverType, OSVERSIONINFOW* version);
// Answers the server type; fills the server's name of the printer (nameBytes
// bytes) and the server reference (referenceBytes bytes).
using ServerTypeProc = int (*)(const WCHAR* printer, DWORD nameBytes, DWORD referenceBytes, WCHAR* serverPrinter,
                               char* serverReference);

inline constexpr int kServerLibraryEntryCount = 15;
inline constexpr DWORD kServerNameChars = 260;
inline constexpr DWORD kServerReferenceBytes = 512;
inline constexpr DWORD kServerConnectionBlockBytes = 514;

// One use of the library: zero-filled before the library is loaded, owned and
// freed by the routine that loaded it. The entry points come first, in the
// order they are bound.
struct ServerConfigLibrary {
    ServerFileSizeProc regFileGetSize;     // ZMRegFileGetSize
    void* regFileGetData;                  // ZMRegFileGetData (bound, never called)
    ServerGetDataProc getPrinterData;      // ZMGetPrinterData
    ServerGetSizeProc getPrinterDataSize;  // ZMGetPrinterDataSize
    ServerDevmodeProc devmode;             // ZMDevmode
    ServerDevmodeSizeProc devmodeSize;     // ZMDevmodeSize
    ServerSetDevmodeProc setDevmode;       // ZMSetDevmode
    void* saveDevmodeClear;                // ZMSaveDevmodeClear (bound, never called)
    ServerGetFileProc getDataFile;         // ZMGetDataFile
    ServerDisconnectProc disconnect;       // ZMPrintConfigDisConnect
    void* connect;                         // ZMPrintConfigConnect (bound, never called)
    ServerConnectExProc connectEx;         // ZMPrintConfigConnectEx
    ServerClearProc saveInformationClear;  // ZMSaveInformationClear
    ServerOsTypeProc clientOsType;         // ZMClientOSType
    ServerTypeProc getServerType;          // ZMGetServerType
    HMODULE module;
    BYTE serverType;
    WCHAR serverPrinter[kServerNameChars];  // the printer's name on the server
    char printerText[kServerNameChars];     // the same in the ANSI code page
    char serverReference[kServerReferenceBytes];
    BYTE connectionBlock[kServerConnectionBlockBytes];
    void* session;  // the connection; null when not connected
    OSVERSIONINFOW serverVersion;
    char sourcePath[kServerNameChars];
    char targetPath[kServerNameChars];
    WCHAR workSource[kServerNameChars];
    WCHAR workTarget[kServerNameChars];
    // Scratch of a printer-data read: the key and value names handed over.
    char keyName[kServerNameChars];
    char valueName[kServerNameChars];
};

// Reads "PrinterDriverData\<valueName>" through the reader. Only a value of
// exactly expectedSize bytes is taken: it is stored in the local printer's
// data with storeType (best effort), copied into buffer, and its type and size
// are given back. 1 when taken, else 0.
int ReadServerPrinterData(HANDLE printer, const WCHAR* valueName, DWORD* type, BYTE* buffer, DWORD expectedSize,
                          DWORD* size, DWORD storeType, ServerConfigLibrary* reader);

// 1 when the printer's data can be written: "BidiFlag" is read and written
// back unchanged, and both succeed.
int IsPrinterDataWritable(PrinterContext* ctx);

// ---- loading --------------------------------------------------------------------------------
// Everything of the printer when a context is built. Always 1: a value that
// cannot be read leaves its setting as it was.
int LoadPrinterSettings(PrinterContext* ctx);
// group -1: every stored setting and the font lists; 1: the work block, then
// the device mode; 2: the printer-level block and the font lists.
int LoadStoredSettings(HANDLE printer, int group, PrinterContext* ctx);
// LoadSettingsFromStore without a server reader.
int LoadStoredSettingsOfKind(HANDLE printer, PrinterContext* ctx, int area, int mode);

// Load modes: 0 reads the stores; 2 binds every setting the feature modules
// let through to the data initialisation file under its setting name and
// reads it there; bit 0x10 reads printer data through the server reader.
constexpr int kStoreLoadBindToIni = 2;
constexpr int kStoreLoadViaServer = 0x10;
// Module events raised while the settings-file mutex is held.
constexpr uint32_t kEventStoreSaveFilter = 4;   // {flags, descriptor, 0}: 1 skips the setting
constexpr uint32_t kEventStoreLoadFilter = 5;   // {mode, descriptor, 0}: 1 skips the setting
constexpr uint32_t kEventStoreLoaded = 18;      // {area, mode}
constexpr uint32_t kEventStoreSaved = 23;       // {area, flags}
struct StoreFilterEvent {
    int64_t modeOrFlags;
    SettingDescriptor* setting;
    int64_t reserved;
};
struct StorePassEvent {
    int64_t area;
    int64_t modeOrFlags;
};

// area 1-3 or -1 for all. Always 1.
int LoadSettingsFromStore(HANDLE printer, PrinterContext* ctx, int area, int mode, ServerConfigLibrary* reader);

// ---- saving ---------------------------------------------------------------------------------
// Save flags.
constexpr uint32_t kSaveFilePrinterSettings = 0x1;  // only settings that travel in files, and the custom media list
constexpr uint32_t kSaveDataIniPass = 0x2;          // exactly 2: the data-initialisation-file pass
constexpr uint32_t kSaveCustomFunctions = 0x4;      // only wdmCustomFunc0-31
constexpr uint32_t kSaveForce = 0x80000000u;        // write every value, changed or not

// Writes the settings of an area. 1 when every write succeeded; 0 when a
// printer-data write failed (for example for a user without the right to
// change the printer): the other settings are still written and the system
// error of the first failure is left in GetLastError.
int SaveSettingsToStore(HANDLE printer, PrinterContext* ctx, int area, uint32_t flags);
// The work block, then the device mode, with flags 0.
int SaveDocumentSettings(HANDLE printer, PrinterContext* ctx);
// The work block's data-initialisation-file pass on the context's printer:
// what a caller runs after putting the work settings back.
int SavePrinterDataSettings(PrinterContext* ctx);

// ---- one setting ----------------------------------------------------------------------------
// 1 when the value was read (or the setting has no value name), else 0.
// values (optional): the printer's data values fetched for a pass, read in
// place of the printer's when they answer for the name (not via the server).
int ReadSettingFromPrinterData(HANDLE printer, PrinterContext* ctx, SettingDescriptor* d, int mode,
                               ServerConfigLibrary* reader, const PrinterDataValues* values = nullptr);
// 1 when written (or nothing to write), 0 when SetPrinterDataW failed (its
// error is left in GetLastError).
int WriteSettingToPrinterData(HANDLE printer, PrinterContext* ctx, const SettingDescriptor* d);
// Printer data for store kind 1 of the printer block, the initialisation file
// (null: the data initialisation file) for store kind 2, else nothing (1).
int WriteSettingToStore(HANDLE printer, PrinterContext* ctx, SettingDescriptor* d, const WCHAR* file);

// ---- packed words ----------------------------------------------------------------------------
// store 1 or 3: the data initialisation file; anything else: printer data.
constexpr int kPackedInIni = 1;
constexpr int kPackedInPrinterData = 2;
// Reads the word of a run of one-bit settings through the run's first
// descriptor, rebound to valueName and typeCode for the call. When it is
// missing, the singles are read under their own value names and the packed
// value is written. 0 without descriptor, 2 when the packed value was missing
// and the module may write it back (it was written), else 1. values: as for
// ReadSettingFromPrinterData, for the read of the packed word.
int LoadPackedSettings(HANDLE printer, PrinterContext* ctx, SettingDescriptor* d, int store, unsigned typeCode,
                       const WCHAR* valueName, uint16_t firstId, uint16_t lastId,
                       const PrinterDataValues* values = nullptr);
// Writes the word through the rebound descriptor; the write's result.
int WritePackedSetting(HANDLE printer, PrinterContext* ctx, SettingDescriptor* d, int store, unsigned typeCode,
                       const WCHAR* valueName);

// The administrator's lock bytes of a remote printer: the two packed words
// of lock bits and the locked resolution, from the printer's data. 1 when
// all three were read.
int LoadAdminLockBytes(HANDLE printer, PrinterContext* ctx);

// ---- font lists ------------------------------------------------------------------------------
constexpr size_t kFontRecordSize = 68;
constexpr size_t kFontNameSize = 64;
constexpr size_t kFontSubstPairSize = 128;
// One TrueType face and the device font that replaces it: the record the
// model's substitution table is listed in.
using FontSubstPair = FontSubstitutionRecord;
static_assert(sizeof(FontSubstPair) == kFontSubstPairSize);

// Font-list flags.
constexpr uint32_t kFontListFromModel = 0x1;
constexpr uint32_t kFontListIfChanged = 0x2;
constexpr uint32_t kFontListDefaultTable = 0x100;
// The user interface's form of the substitution writer: a current table
// first deletes the pairs the previous write left (up to "LastFontTableNum"),
// so a shorter table leaves no stale pairs; a default table never deletes.
constexpr uint32_t kFontListReplacePairs = 0x10000;

// 1 when all three lists loaded.
int LoadFontLists(HANDLE printer, PrinterContext* ctx);
int LoadDeviceFontList(HANDLE printer, PrinterContext* ctx);
int LoadOptionFontList(HANDLE printer, PrinterContext* ctx);
int LoadFontSubstTable(HANDLE printer, PrinterContext* ctx);
int SaveDeviceFontList(HANDLE printer, PrinterContext* ctx, uint32_t flags);
int SaveOptionFontList(HANDLE printer, PrinterContext* ctx, uint32_t flags);
int SaveFontSubstTable(HANDLE printer, PrinterContext* ctx, uint32_t flags);
// Writes the pairs under the current names ("TTFontTable%d", "DevFontTable%d",
// then "LastFontTableNum") or with kFontListDefaultTable the default names
// ("TTFontDefTable%d", "DevFontDefTable%d", "DefFontTableNum"). With
// kFontListReplacePairs the pairs of the previous current table are deleted
// first. 0 without pairs
// (nothing written or deleted) or when a write failed (the rest is still
// written), else 1.
int WriteFontSubstPairs(HANDLE printer, const FontSubstPair* pairs, int count, uint32_t flags);
// Deletes "TTFontTable%d" and "DevFontTable%d" for 1 to "LastFontTableNum"
// (nothing when that value is missing or 0). Always 1.
int DeleteFontSubstValues(HANDLE printer);
// 0 when every pair was read, else the error of the last pair that could not
// be read (its names are left empty); 8 without memory or out buffer.
DWORD ReadFontSubstTable(HANDLE printer, FontSubstPair* pairs, int count, uint32_t flags);
void SplitFontSubstPairs(const FontSubstPair* pairs, char* faceNames, char* fontNames, int count);
void JoinFontSubstPairs(FontSubstPair* pairs, const char* faceNames, const char* fontNames, int count);

}  // namespace core
