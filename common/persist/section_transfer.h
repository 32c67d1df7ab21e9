// The settings-file section transfer: moves the selected settings of one
// section of a settings file between the file and a context, with the
// header keys that tie a section to the driver's version, model class and
// language, the check of administrator-locked settings against a file, the
// printer lock settings and the printer-level settings text.
//
// The transfers take no lock; their callers hold the settings-file mutex
// (LockSettingsFiles) for the whole restore or save.
#pragma once

#include <cstdint>
#include <functional>

#include "common/context/context.h"

namespace core {

// The flag word of every settings-file operation.
constexpr uint32_t kSettingsRead = 0x1;               // file to context
constexpr uint32_t kSettingsWrite = 0x2;              // context to file
constexpr uint32_t kSettingsPreset = 0x4;             // preset group
constexpr uint32_t kSettingsLanguage = 0x8;           // language section, no header
constexpr uint32_t kSettingsQuality = 0x10;           // print-quality group
constexpr uint32_t kSettingsStamp = 0x20;             // stamp group, version-only header
constexpr uint32_t kSettingsFreeSize = 0x80;          // the five free-size settings
constexpr uint32_t kSettingsPrinterLevel = 0x100;     // printer-level settings (per-user bidi file)
constexpr uint32_t kSettingsSourceFreeSize = 0x200;   // free-size keys into the source settings
constexpr uint32_t kSettingsRsdSection = 0x800;       // section "VDLXRsdSection", preset group
constexpr uint32_t kSettingsWorkBlock = 0x1000;       // work block only
constexpr uint32_t kSettingsCopy = 0x2000;            // language section in, printer section out
constexpr uint32_t kSettingsNotWhole = 0x8000;        // keeps a call from being a whole-file one
constexpr uint32_t kSettingsSaveLanguage = 0x10000;   // save into the language section
constexpr uint32_t kSettingsDriverProbe = 0x20000;    // driver-name section probe / preset-only write

// Load status after a transfer (GetLoadStatus).
constexpr uint32_t kLoadStatusLoaded = 0;
constexpr uint32_t kLoadStatusHeaderMismatch = 1;
constexpr uint32_t kLoadStatusNotLoaded = 2;
constexpr uint32_t kLoadStatusLockedDifference = 3;

struct IniSectionBuffer;

// Moves the selected settings of one section between the file (a path that
// begins with a drive letter and colon) and the context; the section is
// chosen by the flags, by default the name in the context's printer-name
// buffer. 1 when every selected setting was moved; 0 when one was missing
// from the file or could not be written, the file could not be loaded
// (status 2) or a locked setting differs (status 3). A header that does not
// match answers 1 with status 1 and moves nothing: callers read the status.
// A read of a missing file, or of one the readers cannot take
// (kIniFileSizeLimit), reports status 2 and creates nothing. Module event 24
// follows a read; a write raises it before the replacement with the
// section's text, so a module's own lines (the chapter list) go into the
// file in the same one rewrite.
int TransferSettingsSection(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx);
// Appends more lines to a section's text being written; 0 when one could not
// be appended.
using SectionLines = std::function<int(IniSectionBuffer*)>;
// The write of TransferSettingsSection (section null: the section the flags
// choose) or TransferSettingsSectionAs, with the lines of more added to the
// section's text before it replaces the section in one rewrite of the file,
// so a crash leaves the old section or the whole new one. 1 when the section
// was written and more answered 1.
int SaveSettingsSectionWith(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx,
                            const WCHAR* section, const SectionLines& more);
// The context's printer name replaced by another name (a section other than
// the printer's own) for the life of the scope; the printer's own name is set
// aside in the work area and put back at the end (stand-ins nest). Without a work area or a
// name nothing changes.
class PrinterNameStandIn {
public:
    PrinterNameStandIn(PrinterContext* ctx, const WCHAR* name);
    ~PrinterNameStandIn();
    PrinterNameStandIn(const PrinterNameStandIn&) = delete;
    PrinterNameStandIn& operator=(const PrinterNameStandIn&) = delete;
    bool active() const { return work_ != nullptr; }

private:
    ContextWorkArea* work_ = nullptr;
    // Both names as they were, so stand-ins may nest.
    WCHAR name_[261] = {};
    WCHAR saved_[261] = {};
};
// TransferSettingsSection with section standing in the printer-name buffer
// for the call (a section other than the printer's own).
int TransferSettingsSectionAs(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx,
                              const WCHAR* section);

// On a read checks the header keys of the section (from sectionText when
// given, else from the file) and runs the device-mode conversion steps for
// an older version of the same major version; on a write appends them to
// buffer. 1 accept, 0 refuse. familySwitch: accept any version of the
// settings-file version's hundred.
int CheckRstHeader(const WCHAR* path, const WCHAR* section, uint32_t flags, PrinterContext* ctx,
                   const char* sectionText, IniSectionBuffer* buffer, int familySwitch);
// "RstVersion" and, unless versionOnly, "RstMachine", "RstLanguage" and
// "RstOSKind": appended to buffer when given, else written into the file.
int WriteRstHeader(const WCHAR* path, IniSectionBuffer* buffer, PrinterContext* ctx, const WCHAR* section,
                   int versionOnly);
// 1 when a and b lie in the same hundred (of their low 16 bits).
int IsSameVersionFamily(uint32_t a, uint32_t b);
// "RstVersion" / "RstOSKind" of the section named by the printer-name buffer.
int HasRstVersion(const WCHAR* path, PrinterContext* ctx);

// rdmPrnFuncAuthenticationMode/SecureMode and the lock settings between the
// section and the context: written with a flag word of exactly 0x2 (appended
// to buffer when given, else key by key), read (and then stored in the
// printer's data) with exactly 0x1. The lock settings are never read back
// from a file. 1 or 0.
int TransferPrinterLockSettings(const WCHAR* path, uint32_t flags, PrinterContext* ctx, uint32_t firstId,
                                uint32_t lastId, IniSectionBuffer* buffer = nullptr);
// 1 when every locked one of the 24 lockable settings has its current value
// in the file's section; 0 at the first difference or missing key.
int CheckLockedSettingsInFile(PrinterContext* ctx, const WCHAR* path, const WCHAR* section, uint32_t flags);
int CompareLockedSettingWithFile(PrinterContext* ctx, const WCHAR* path, const WCHAR* section, const WCHAR* key,
                                 uint32_t id);
// The 24 lockable settings in the order they are checked.
const uint16_t* LockableSettings(int* count);

// The printer-settings text of the data directory: the printer-level
// settings ("VDLXPrnSection") and the preset settings of the last whole
// settings file the user stored ("VDLXRsdSection").
inline constexpr WCHAR kPrinterSettingsTextFile[] = TEXT("Quistal.txt");
// The printer-level settings text: with kSettingsLanguage the file is
// kPrinterSettingsTextFile of the data directory. Written, never read back.
int WritePrinterSettingsText(const WCHAR* path, uint32_t flags, PrinterContext* ctx);
// Section "VDLXPrnSection" (the language section when reading with
// kSettingsLanguage): 10001-10442, then 1496-1586. A write replaces the
// section with both ranges in one rewrite of the file.
int TransferPrinterSettingsSection(const WCHAR* path, uint32_t flags, PrinterContext* ctx);
// The settings firstId..lastId key by key in section. The font-list settings
// 10004-10009 are written as 0 and never read; the user code (10001-10003 with
// kSettingsLanguage) and its copy rdmDllLogCode are left out. A write with a
// buffer appends the lines to it instead. 1 unless a write failed.
int TransferPrinterSettingsRange(const WCHAR* path, uint32_t flags, PrinterContext* ctx, const WCHAR* section,
                                 uint32_t firstId, uint32_t lastId, IniSectionBuffer* buffer = nullptr);

}  // namespace core
