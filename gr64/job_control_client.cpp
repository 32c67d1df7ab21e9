// The rendering module's job-control client (see job_control_client.h).
#include "gr64/job_control_client.h"

#include <cstring>

#include "common/context/build_switches.h"
#include "common/context/library_procs.h"
#include "common/context/strings.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"

namespace corvel {
namespace {

namespace sid = core::sid;

// Signature of the plug-in export that hands out the transform table for a requested version; it
// is nonzero on failure.
typedef DWORD(WINAPI* GetTransformInterfaceProc)(WORD version, JobControlTransformInterface** table);
typedef void(WINAPI* DisposeTransformInterfaceProc)(JobControlTransformInterface* table);

// Item numbers used outside TargetOf: 3 and 8 are the passwords that are transformed under work
// passwords, and 9 to 11 feed the authentication transform.
constexpr uint32_t kItemJobPassword = 3;
constexpr uint32_t kItemStoredPassword = 8;
constexpr uint32_t kItemAuthenticationUser = 9;
constexpr uint32_t kItemAuthenticationPassword = 10;
constexpr uint32_t kItemAuthenticationKey = 11;
// Output of a transform: 256 characters and the terminator.
constexpr size_t kTransformOutput = 257;
// Wide buffers of an item fetched for a transform.
constexpr DWORD kFetchBytes = 512;
// 258 bytes is 129 wide characters: at most 128 characters and the terminator for the user name
// and network key.
constexpr DWORD kAuthenticationFetchBytes = 258;
// Longest job user name asked of the system.
constexpr DWORD kUserNameChars = 256;

// This switch picks the wdm settings over the rdm ones for the job and stored passwords, and
// routes both passwords through the transform interface.
bool WorkPasswords() { return core::IsFeatureEnabled(core::kSwitchWorkPasswords) != 0; }
// Authentication items are kept only when the context offers the job-control function; otherwise
// their mask bits are dropped before the items are walked.
bool Authentication(core::PrinterContext* ctx) {
    return core::IsFunctionAvailable(ctx, core::kFunctionJobControl) != 0;
}

// Buffer size in bytes of each item read, and its setting.
struct ItemTarget {
    uint32_t item;
    DWORD bytes;
    uint16_t setting;
};
// Each item maps to a wide read buffer in bytes and a setting. For example, item 10 gets 386 bytes
// (193 wide characters). Items not listed get 0 bytes, and the loader skips them.
ItemTarget TargetOf(uint32_t item) {
    const bool work = WorkPasswords();
    switch (item) {
    case 1: return {1, 18, sid::rdmUserCode};
    case 2: return {2, 34, sid::rdmOwnerName};
    case 3: return {3, 18, work ? sid::wdmJOBPassword : sid::rdmJOBPassword};
    case 4: return {4, 18, sid::rdmUserID};
    case 5: return {5, 34, sid::rdmDocumentName};
    case 8: return {8, 18, work ? sid::wdmStoredPassword : sid::rdmStoredPassword};
    case 9: return {9, 258, sid::wdmAuthenticationUserName};
    case 10: return {10, 386, sid::wdmAuthenticationPassword};
    case 11: return {11, 66, sid::wdmAuthenticationNetworkKey};
    case 16: return {16, 66, sid::wdmBillingCode};
    default: return {item, 0, 0};
    }
}

// Stores an 8-bit text in a text setting, cut to the setting and ended inside it.
void StoreText(core::PrinterContext* ctx, uint16_t id, const char* text) {
    // A missing setting, a setting that is not text, or a zero size leaves the setting untouched.
    core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
    if (!d || !core::IsTextType(core::SettingTypeOf(d->typeWord))) return;
    const size_t size = core::SettingSizeOf(d->typeWord);
    if (size == 0) return;
    BYTE* block = static_cast<BYTE*>(core::AllocZeroed(size));
    if (!block) return;
    // The block is zero-filled and at most size-1 bytes are copied, so the last byte stays the
    // terminator. With size 18, a 30-character text keeps 17 characters.
    std::memcpy(block, text, strnlen(text, size - 1));
    // The temporary block is passed to WipeBytes and freed once the setting has been written.
    core::WriteSettingValue(ctx, d, reinterpret_cast<core::SettingWord>(block));
    core::WipeBytes(block, size);
    core::FreeMemory(block);
}

// The job's user: the job's owner unless the spooler does not know it, else
// the calling account. False when there is none.
bool FindJobUser(HANDLE printer, DWORD jobId) {
    DWORD needed = 0;
    // A first call with no buffer only reports the size the level-1 record needs.
    GetJobW(printer, jobId, 1, nullptr, 0, &needed);
    bool found = false;
    if (needed >= sizeof(JOB_INFO_1W)) {
        BYTE* info = static_cast<BYTE*>(core::AllocZeroed(needed));
        if (info && GetJobW(printer, jobId, 1, info, needed, &needed)) {
            const WCHAR* user = reinterpret_cast<const JOB_INFO_1W*>(info)->pUserName;
            // An empty owner, or one reported as "UNKNOWN", counts as not found.
            found = user && user[0] && lstrcmpW(user, TEXT("UNKNOWN")) != 0;
        }
        core::FreeMemory(info);
    }
    if (found) return true;
    WCHAR name[kUserNameChars + 1] = {};
    DWORD chars = kUserNameChars + 1;
    // Fallback: success depends only on the calling account having a non-empty name within 256
    // characters.
    return GetUserNameW(name, &chars) && name[0];
}

// An item fetched for a transform into a wide buffer of `bytes` bytes (ended
// inside it): 0, or -1 when the item cannot be read.
int FetchItem(const core::JobControlInterface* iface, uint64_t session, uint32_t item, WCHAR* buffer, DWORD bytes) {
    // The buffer is zeroed first, so a failed read leaves an empty text.
    std::memset(buffer, 0, bytes);
    if (!iface->itemFlags || !iface->getItem) return -1;
    DWORD flags = 0;
    // The item must report its flags without error and be marked readable before it is read.
    if (iface->itemFlags(session, item, &flags) != 0 || !(flags & core::kJobItemReadable)) return -1;
    bool got = false;
    core::ReadJobControlText(iface, session, item, core::kJobItemText, buffer, bytes, &got);
    // The last wide character is forced to zero whatever the read wrote.
    buffer[bytes / sizeof(WCHAR) - 1] = 0;
    return got ? 0 : -1;
}

// Runs the session's transform on input: a probe for the length, then into a
// new zero-filled block of that length plus 1. Null on failure or an empty
// result; *length receives the result's length.
BYTE* Transform(const JobControlTransformInterface* tif, uint64_t handle, const void* input, DWORD inputLength,
                DWORD* length) {
    *length = 0;
    DWORD needed = 0;
    // The probe must succeed and report a size between 1 and kJobControlMaxAnswer; otherwise
    // nothing is allocated.
    if (tif->transform(handle, input, inputLength, nullptr, 0, &needed) != 0 || needed == 0 ||
        needed > core::kJobControlMaxAnswer)
        return nullptr;
    // One byte more than the probe asked for keeps the result terminated.
    BYTE* out = static_cast<BYTE*>(core::AllocZeroed(size_t(needed) + 1));
    if (!out) return nullptr;
    DWORD produced = 0;
    if (tif->transform(handle, input, inputLength, out, needed, &produced) != 0 || produced == 0) {
        core::WipeBytes(out, size_t(needed) + 1);
        core::FreeMemory(out);
        return nullptr;
    }
    *length = produced < needed ? produced : needed;
    return out;
}

void FreeSecret(BYTE* block, DWORD length) {
    if (!block) return;
    core::WipeBytes(block, size_t(length) + 1);
    core::FreeMemory(block);
}

// The job's form of a value (from a session of its mode) turned into text by
// a mode-1 session, into output (kTransformOutput bytes). 0, or -1.
int ToText(const JobControlTransformInterface* tif, const BYTE* form, DWORD formLength, char* output) {
    uint64_t handle = 0;
    // Each conversion to text opens its own mode-1 session and closes it right after the single
    // transform.
    if (tif->open(kTransformText, &handle) != 0) return -1;
    DWORD length = 0;
    BYTE* text = Transform(tif, handle, form, formLength, &length);
    tif->close(handle);
    if (!text) return -1;
    const size_t n = strnlen(reinterpret_cast<const char*>(text), length);
    // The result is cut to 256 characters. A 300-character result keeps 256, and output[256]
    // becomes the terminator.
    const size_t kept = n < kTransformOutput - 1 ? n : kTransformOutput - 1;
    std::memcpy(output, text, kept);
    output[kept] = 0;
    FreeSecret(text, length);
    return 0;
}

// The job or stored password through modes 4 and 1 into output.
int TransformPassword(const JobControlTransformInterface* tif, const core::JobControlInterface* iface,
                      uint64_t session, uint32_t item, char* output) {
    std::memset(output, 0, kTransformOutput);
    uint64_t handle = 0;
    // Mode 4 turns the plain password into the job's form, which ToText then converts to text.
    if (tif->open(kTransformPlain, &handle) != 0) return -1;
    WCHAR wide[kFetchBytes / sizeof(WCHAR)];
    char text[kFetchBytes / sizeof(WCHAR)] = {};
    int r = FetchItem(iface, session, item, wide, kFetchBytes);
    if (r == 0) core::WideToAnsi(text, wide, int(sizeof text));
    core::WipeBytes(wide, sizeof wide);
    // An unreadable item returns -1. A readable but empty password returns 0 with an empty output,
    // which the caller does not store.
    if (r != 0 || !text[0]) {
        tif->close(handle);
        core::WipeBytes(text, sizeof text);
        return r;
    }
    DWORD length = 0;
    BYTE* form = Transform(tif, handle, text, DWORD(strnlen(text, sizeof text)), &length);
    tif->close(handle);
    core::WipeBytes(text, sizeof text);
    if (!form) return -1;
    r = ToText(tif, form, length, output);
    FreeSecret(form, length);
    return r;
}

// "AuthenticationSecureMode" bit 0 of the printer's data.
bool SecureAuthentication(HANDLE printer) {
    DWORD type = 0, needed = 0, value = 0;
    // The value counts only if the query succeeds and fills a whole DWORD; otherwise plain mode is
    // used.
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(TEXT("AuthenticationSecureMode")), &type,
                        reinterpret_cast<BYTE*>(&value), sizeof value, &needed) != ERROR_SUCCESS ||
        needed < sizeof value)
        return false;
    return (value & 1) != 0;
}

// The authentication password through mode 2 (secure) or 4, then mode 1.
int TransformAuthenticationPassword(const JobControlTransformInterface* tif, const core::JobControlInterface* iface,
                                    uint64_t session, HANDLE printer, char* output) {
    std::memset(output, 0, kTransformOutput);
    // In secure mode (2), the session needs the user name and network key before any password can
    // be transformed.
    const DWORD mode = SecureAuthentication(printer) ? kTransformSecure : kTransformPlain;
    uint64_t handle = 0;
    if (tif->open(mode, &handle) != 0) return -1;
    if (mode == kTransformSecure) {
        WCHAR user[kAuthenticationFetchBytes / sizeof(WCHAR)];
        WCHAR key[kAuthenticationFetchBytes / sizeof(WCHAR)];
        // A missing item leaves its text empty.
        FetchItem(iface, session, kItemAuthenticationUser, user, kAuthenticationFetchBytes);
        FetchItem(iface, session, kItemAuthenticationKey, key, kAuthenticationFetchBytes);
        // The parameter is an array of two wide-string pointers. The static_assert ties its 16
        // bytes to 8-byte pointers.
        const WCHAR* texts[2] = {user, key};
        static_assert(sizeof texts == 16);
        // Both wide buffers are wiped right after the call, whatever its result.
        const DWORD r = tif->setParameter(handle, kTransformAuthenticationParameter, texts, sizeof texts);
        core::WipeBytes(key, sizeof key);
        core::WipeBytes(user, sizeof user);
        if (r != 0) {
            tif->close(handle);
            return -1;
        }
    }
    WCHAR wide[kFetchBytes / sizeof(WCHAR)];
    char text[kFetchBytes / sizeof(WCHAR)] = {};
    if (FetchItem(iface, session, kItemAuthenticationPassword, wide, kFetchBytes) == 0)
        core::WideToAnsi(text, wide, int(sizeof text));
    core::WipeBytes(wide, sizeof wide);
    DWORD length = 0;
    // An empty or unreadable password skips the transform and ends in -1.
    BYTE* form = text[0] ? Transform(tif, handle, text, DWORD(strnlen(text, sizeof text)), &length) : nullptr;
    tif->close(handle);
    core::WipeBytes(text, sizeof text);
    if (!form) return -1;
    const int r = ToText(tif, form, length, output);
    FreeSecret(form, length);
    return r;
}

}  // namespace

// Reads one item as wide text and converts it to 8-bit text in out. It returns 1 when a value was
// read, 0 otherwise; *needed gets the size the read reported.
int ReadJobControlItem(const core::JobControlInterface* iface, uint64_t session, uint32_t item, DWORD kind,
                       DWORD bufferBytes, char* out, DWORD* needed) {
    if (needed) *needed = 0;
    // Fewer than 2 bytes cannot hold one wide character.
    if (!iface || !iface->getItem || !out || bufferBytes < sizeof(WCHAR)) return 0;
    // For example, 18 bytes gives 9 wide characters. At most 8 characters are kept, and out must
    // hold 9 bytes.
    const DWORD chars = bufferBytes / sizeof(WCHAR);
    WCHAR* text = static_cast<WCHAR*>(core::AllocZeroed(size_t(chars) * sizeof(WCHAR)));
    if (!text) return 0;
    bool got = false;
    DWORD size = 0;
    const DWORD r = core::ReadJobControlText(iface, session, item, kind, text, chars * sizeof(WCHAR), &got, &size);
    if (needed) *needed = size;
    int read = 0;
    // A read flagged with kJobControlNoValue is treated as no value, and out is left as it was.
    if (got && r != core::kJobControlNoValue) {
        // Only the buffer's size is kept, ended inside it.
        text[chars - 1] = 0;
        core::WideToAnsi(out, text, int(chars));
        read = 1;
    }
    core::WipeBytes(text, size_t(chars) * sizeof(WCHAR));
    core::FreeMemory(text);
    return read;
}

// Returns 1 once a job-control session was opened and the masked items walked, and 0 when the
// context, printer data, plug-in, job user or session is missing.
int LoadJobControlItems(core::PrinterContext* ctx, HANDLE printer, DWORD jobId, uint32_t mask) {
    if (!ctx) return 0;
    // The level-2 printer record supplies the printer name that opens the session.
    BYTE* info = core::AllocPrinterInfo(printer, 2);
    if (!info) return 0;
    int result = 0;
    // The plug-in is loaded into a block of this call, never the context's.
    core::JobControlPlugin block{};
    JobControlTransformInterface* tif = nullptr;
    // Disposal goes through the plug-in's dispose export, so it must run before the library is
    // unloaded.
    auto disposeTransform = [&] {
        if (tif) core::ProcAs<DisposeTransformInterfaceProc>(block.disposeInterface)(tif);
        tif = nullptr;
    };
    const WCHAR* printerName = reinterpret_cast<const PRINTER_INFO_2W*>(info)->pPrinterName;
    if (printerName && core::LoadJobControlPlugin(&block, ctx) == 0) {
        bool ready = true;
        // A transform table is requested only from plug-ins new enough for values, and only when
        // authentication or work passwords need it.
        if (block.version >= core::kJobControlVersionWithValues &&
            (Authentication(ctx) || WorkPasswords())) {
            auto getInterface = core::ProcAs<GetTransformInterfaceProc>(block.getInterface);
            const DWORD r = getInterface(kJobControlTransformVersion, &tif);
            // A failed request clears ready, so no session is opened and no item is read.
            if (r != 0 || !tif) {
                tif = nullptr;
                ready = false;
            } else if (!tif->open || !tif->close || !tif->setParameter || !tif->transform) {
                // A table with a missing operation is no transform interface.
                disposeTransform();
                ready = false;
            }
        }
        const core::JobControlInterface* iface = block.iface;
        uint64_t session = 0;
        // The order matters: without a job user, or without open/close operations, the session is
        // never opened.
        ready = ready && FindJobUser(printer, jobId) && iface->open && iface->close &&
                iface->open(printerName, &session) == 0;
        if (ready) {
            // Without the job-control function, authentication items are masked out here.
            if (!Authentication(ctx)) mask &= ~core::kJobAuthenticationBits;
            int count = 0;
            const core::JobControlItem* rows = core::GetJobControlItems(&count);
            char output[kTransformOutput];
            for (int i = 0; i < count; ++i) {
                const uint32_t item = rows[i].item;
                if (!(mask & rows[i].maskBit)) continue;
                const ItemTarget target = TargetOf(item);
                if (!target.bytes) continue;
                const bool password = item == kItemJobPassword || item == kItemStoredPassword;
                // Under work passwords, the job and stored passwords are cleared first, so an
                // unreadable item leaves no earlier value behind.
                if (password && WorkPasswords()) core::ClearJobControlItem(ctx, item);
                // The 8-bit buffer is half the wide buffer's byte count. This matches the
                // character count ReadJobControlItem converts into it.
                char* text = static_cast<char*>(core::AllocZeroed(target.bytes / 2));
                if (!text) continue;
                if (ReadJobControlItem(iface, session, item, core::kJobItemText, target.bytes, text, nullptr)) {
                    // Work-mode passwords and the authentication password are stored only in
                    // transformed form; the plain text read here just confirms the item exists.
                    const bool transformed = (password && WorkPasswords()) || item == kItemAuthenticationPassword;
                    if (!transformed) {
                        StoreText(ctx, target.setting, text);
                    } else if (tif) {
                        const int r = item == kItemAuthenticationPassword
                                          ? TransformAuthenticationPassword(tif, iface, session, printer, output)
                                          : TransformPassword(tif, iface, session, item, output);
                        if (r == 0 && output[0]) StoreText(ctx, target.setting, output);
                        core::WipeBytes(output, sizeof output);
                    }
                }
                core::WipeBytes(text, target.bytes / 2);
                core::FreeMemory(text);
            }
            // The session is closed before any plug-in interface is disposed of.
            iface->close(session);
            result = 1;
        }
        // The job-control interface is disposed of first, then the transform
        // interface, then the library is freed.
        if (block.iface && block.disposeInterface)
            core::ProcAs<core::JCDisposeInterfaceProc>(block.disposeInterface)(block.iface);
        // Cleared so the unload step does not see a disposed interface.
        block.iface = nullptr;
        disposeTransform();
        core::UnloadJobControlPlugin(&block, ctx);
    }
    core::FreeMemory(info);
    return result;
}

// Always returns 1; whether the items could be loaded is not passed on.
int RunJobControlClient(core::PrinterContext* ctx, HANDLE printer, DWORD jobId) {
    // Job control is built into this driver.
    LoadJobControlItems(ctx, printer, jobId, kRenderJobControlMask);
    return 1;
}

}  // namespace corvel
