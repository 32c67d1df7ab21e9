// Batch installation: the per-printer instructions of the installation ini
// VDLX.ini in the system directory (default settings file, user code, user
// and owner, authentication values), their detection, the done-flags that
// keep the work from running twice, and the consumption of the one-time keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/context/context.h"

namespace ui {

// What an application of the installation ini did, one line per key or step
// (never a secret's value), for the host tool and the tests.
struct InstallLog {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
};
// The log every installation step of this process writes to while the scope
// lives (steps given no log of their own): the host tool's view of what a
// batch installation did with each key.
class InstallLogScope {
public:
    explicit InstallLogScope(InstallLog* log);
    ~InstallLogScope();
    InstallLogScope(const InstallLogScope&) = delete;
    InstallLogScope& operator=(const InstallLogScope&) = delete;

private:
    InstallLog* outer_;
};
// One line into the given log, else into the scope's log (none: nothing).
void AddInstallLogLine(InstallLog* log, const std::string& line);
// Wide text (names, paths, values) for a log line: printable ASCII characters
// as they are, every other character (a line break among them) as '?'.
std::string PrintableAscii(std::basic_string_view<WCHAR> text);

// ---- the installation ini and its sections ------------------------------------------
// The system directory and "VDLX.ini" (kept in the work area).
const WCHAR* GetInstallIniPath(core::PrinterContext* ctx);
// The same into a caller buffer of at least MAX_PATH characters ("" otherwise).
WCHAR* BuildInstallIniPath(WCHAR* buffer, DWORD size);
// True when the section holds no batch setting (a non-empty "DefaultRst",
// "SetUserID" or "SetOwnerID"; a present "SetUserCode", authentication key,
// "VDLXDirectory" or "VDLXDirectoryClient"); false for a null section.
bool IsBatchSectionEmpty(const WCHAR* file, const WCHAR* section);
bool HasPrinterBatchSettings(core::PrinterContext* ctx);
bool HasBatchSettingsForName(const WCHAR* printerName);
bool HasBatchSettingsForPrinterHandle(HANDLE printer);
bool DriverIniHasBatchSettings(const WCHAR* section, HANDLE printer);
// The integer is present and neither 32767 nor 0.
bool IsIniIntSet(const WCHAR* file, const WCHAR* section, const WCHAR* key);
bool GetDrvInstSet(const WCHAR* file, const WCHAR* section);
void SetDrvInstSet(const WCHAR* file, const WCHAR* section, int value);
// The user-information items an installation sets (owner, user and
// document names, the authentication items; not the user code).
inline constexpr uint32_t kInstalledUserInfoItems = 0x789E;
// The step of every context built in open mode 0: while the printer's
// section of the installation ini has "DrvInstSet" set (an installation set
// user information), the items are stored in the printer's data and passed
// to job control, the user code passed to job control, and the flag goes
// back to 0, so the values are passed on once.
void PassOnInstalledUserInfo(core::PrinterContext* ctx);
void SetBatchInstallDoneKey(const WCHAR* file, const WCHAR* section, int value);
// A name with an extension of 1-3 characters that exists.
bool IsExistingSettingsFile(const WCHAR* path);
// "DefaultRst" of the printer's section (MAX_PATH characters); false when the
// installation ini is not a drive-letter path or the value is empty.
bool GetInstallDefaultRst(WCHAR* buffer, core::PrinterContext* ctx);

// ---- user and authentication keys ------------------------------------------------------------
// "SetUserCode": up to 8 digits set the user code, an empty value clears it,
// anything else (a longer code too) is refused; the key is removed. *found is
// 1 when the key was there. 1.
int ApplySetUserCode(const WCHAR* file, const WCHAR* section, int* found, core::PrinterContext* ctx,
                     InstallLog* log = nullptr);
// "SetUserID", "SetOwnerID" and the four authentication keys, validated,
// applied, passed to the job-control plug-in and removed. 1 when any was
// present ("SetUserID" and "SetOwnerID" only when not empty).
int ApplySetUserKeys(const WCHAR* file, const WCHAR* section, core::PrinterContext* ctx, InstallLog* log = nullptr);

// ---- the batch installation ------------------------------------------------------------------
// Installs the presets of the section's default settings file, applies the
// user keys; 1 when the section has no batch settings or its default file
// was handled, 0 without the installation ini or when the printer was marked
// done because there is no default file.
int PrepareBatchInstall(core::PrinterContext* ctx, InstallLog* log = nullptr);

// The default settings file of the section (or, repeating a terminal
// server's batch installation for a user, the data ini's "DefaultRst")
// applied: its settings, with the user id, owner and authentication values
// the installation ini gave kept; its lists, free sizes and stamps; the
// user-information items passed to job control and stored in the printer's
// data (never a password or the network key). Whenever a file was named, the
// printer is marked done ("BatchInstallDone" in the installation ini, the
// data ini and the printer's data) and "DefaultRst" becomes
// "DefaultRstName". 1 when applied; 0 when nothing was due, no file was
// named or it could not be applied (the settings are then put back).
int ApplyBatchDefaultSettings(uint32_t flags, core::PrinterContext* ctx, int repeat, InstallLog* log = nullptr);
// The batch installation in its order: PrepareBatchInstall, then
// ApplyBatchDefaultSettings; when either answers 0 the driver's default
// settings file is installed instead. "PackInstallDone" marks a batch path
// that succeeded for a section with batch settings. kind is the printer
// initialisation's. The answer of the batch path.
int RunBatchInstallation(core::PrinterContext* ctx, int kind, int repeat, InstallLog* log = nullptr);

// Key flags of the installation values' installKeyFlags (module_state.h).
inline constexpr BYTE kKeyAuthMode = 0x01;
inline constexpr BYTE kKeySecureMode = 0x02;
inline constexpr BYTE kKeyNetworkKey = 0x04;
inline constexpr BYTE kKeyNetworkKeyEmpty = 0x08;
inline constexpr BYTE kKeyUserName = 0x10;
inline constexpr BYTE kKeyUserNameEmpty = 0x20;

}  // namespace ui
