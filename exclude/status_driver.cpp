// Status items for driver information (VDLX_ITEM_DRIVER_INFO: version texts
// and the small sub-requests), the authentication state, the user name and
// password of a job and the authentication mode. The job notices are
// one-value items behind a capability (status_quality.cpp).
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/strings.h"
#include "common/context/modules.h"
#include "common/context/printer_data.h"
#include "common/devcomm/job_control.h"
#include "common/persist/user_code.h"
#include "common/persist/user_lists.h"
#include "common/settings/pjl_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "exclude/status_procs.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

namespace {

constexpr int32_t kDriverInfoSize = 300;
constexpr size_t kSubRequest = 4, kVersion = 8, kVersionChars = 31, kText = 40, kWord = 24, kAddress = 28;
// The longest text of the record's text field at offset 40.
constexpr size_t kTextField = size_t(kDriverInfoSize) - kText;
constexpr char kCoreVersionMarker[] = "********CoreVersion=7.127********";
constexpr size_t kTrackIdChars = 20;
using core::kUserCodeDigits;
constexpr uint32_t kScratchStamp = 256;
// The user-code control of the job page.
constexpr int16_t kUserCodePage = 1010, kUserCodeControl = 2570;
// Items of the job-control plug-in.
constexpr uint32_t kJcUserCode = 1, kJcUserName = 2048, kJcPassword = 4096, kJcNetworkKey = 8192;

// The interface levels from which the sub-requests of item 50 are served
// (below them a sub-request is accepted and does nothing): the tracking
// identifier, the stamp, punch-name, finishing and binding-mode requests,
// and the user code.
constexpr int32_t kTrackIdLevel = 10;
constexpr int32_t kDriverInfoRequestsLevel = 12;
constexpr int32_t kUserCodeLevel = 13;

// The finishing sub-requests report these settings, in the order of their
// codes (VDLX_DRIVER_INFO_INDEX_ROTATION to VDLX_DRIVER_INFO_BACK_COVER).
constexpr int16_t kFinishingReports[] = {rdmExtOutputIndexRotation, rdmFuncSelectReverseCover, rdmScaleCentering,
                                         rdmFuncSelectChapter, rdmFuncSelectBack};
static_assert(std::size(kFinishingReports) == VDLX_DRIVER_INFO_BACK_COVER - VDLX_DRIVER_INFO_INDEX_ROTATION + 1);

bool IsFinishingReport(uint32_t sub) {
    return sub >= VDLX_DRIVER_INFO_INDEX_ROTATION && sub <= VDLX_DRIVER_INFO_BACK_COVER;
}

// The characters between "=" and the next "*" of the core version marker.
void CoreVersion(char* out, size_t capacity) {
    out[0] = 0;
    const char* from = std::strchr(kCoreVersionMarker, '=');
    if (!from) return;
    ++from;
    const char* to = std::strchr(from, '*');
    size_t n = to ? size_t(to - from) : std::strlen(from);
    if (n >= capacity) n = capacity - 1;
    std::memcpy(out, from, n);
    out[n] = 0;
}

void PutText(BYTE* record, size_t offset, const char* text, size_t maxBytes) {
    size_t n = std::strlen(text);
    if (n > maxBytes) n = maxBytes;
    std::memcpy(record + offset, text, n);
    if (n < maxBytes) record[offset + n] = 0;
}

// The option names of the punch setting's command variable (NUL-separated,
// one more NUL at the end), else those of the built-in setting 744: 1 with
// the list, 0 when neither gives one, -1 on a failure.
int PunchOptionNames(PrinterContext* ctx, std::vector<char>* names) {
    for (uint16_t setting : {uint16_t(rdmFuncSelectPunch), uint16_t(744)}) {
        int needed = 0;
        const int r = core::GetPjlVariableOptionNames(ctx, setting, 0, nullptr, &needed);
        if (r == 0) continue;
        if (r != 1 || needed <= 0) return -1;
        names->assign(size_t(needed), 0);
        int again = 0;
        return core::GetPjlVariableOptionNames(ctx, setting, needed, names->data(), &again) == 0 ? 1 : -1;
    }
    return 0;
}

// Authentication state: 0 off, 1 on, 2 on in secure mode.
uint32_t AuthenticationState(PrinterContext* ctx) {
    if (StatusValue(ctx, rdmPrnFuncAuthenticationMode) == 0) return 0;
    return StatusValue(ctx, rdmPrnFuncAuthenticationSecureMode) != 0 ? 2 : 1;
}

// Every byte of a name or password: no lead byte of a double-byte
// character, and accepted by the name test of the kind (as an unsigned byte).
bool NameCharsValid(const char* text, int kind) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (IsDBCSLeadByte(*p) || !core::IsValidNameChar(uint16_t(*p), kind)) return false;
    return true;
}

}  // namespace

int IsWritableCallerBuffer(uint32_t address, size_t size) {
    if (address == 0 || uint64_t(address) + size > 0x100000000ull) return 0;
    uintptr_t at = uintptr_t(address);
    const uintptr_t end = at + size;
    while (at < end) {
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info) != sizeof info) return 0;
        if (info.State != MEM_COMMIT) return 0;
        const DWORD p = info.Protect & 0xFF;
        if (p != PAGE_READWRITE && p != PAGE_EXECUTE_READWRITE && p != PAGE_WRITECOPY && p != PAGE_EXECUTE_WRITECOPY)
            return 0;
        if (info.Protect & 0x100) return 0;  // guard page
        const uintptr_t next = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
        if (next <= at) return 0;
        at = next;
    }
    return 1;
}

// ---- 50 driver information -------------------------------------------------------------------

int SetDriverInfoStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const int32_t level = GetApiLevel();
    const uint32_t sub = RecordWord(record, kSubRequest);
    if (sub == VDLX_DRIVER_INFO_USER_CODE && level >= kUserCodeLevel) {
        if (!IsControlUsable(ctx, kUserCodePage, kUserCodeControl, kUsableNotDisabled)) return -1;
        if (!core::IsAdministrator()) return Refuse(ctx, VDLX_ERR_NOT_ADMIN);
        char code[kTextField + 1] = {};
        if (!ReadRecordText(record, kText, kTextField, code)) return -1;
        const size_t digits = std::strlen(code);
        if (!core::IsDigits(code)) {
            // A character other than a digit among the first eight is a bad
            // character; a code without one there is refused for its length.
            const bool badChar = digits > 0 && std::strspn(code, "0123456789") < kUserCodeDigits;
            return badChar ? Refuse(ctx, VDLX_ERR_CHARACTERS) : -1;
        }
        if (digits > kUserCodeDigits) return -1;
        SetTextSettingA(ctx, rdmUserCode, code);
        WCHAR held[64] = {};
        if (core::QueryJobControlValue(ctx->printer, kJcUserCode, core::kJobItemText, held)) {
            WCHAR wide[kUserCodeDigits + 1] = {};
            for (size_t i = 0; i < digits; ++i) wide[i] = WCHAR(code[i]);
            core::WritePrinterDataTyped(ctx->printer, reinterpret_cast<const BYTE*>(wide),
                                        DWORD((digits + 1) * sizeof(WCHAR)), REG_SZ, TEXT("JCUserCode"));
        } else {
            DeferJobControlWrite(ctx, kJcUserCode);
        }
        return 1;
    }
    if (sub == VDLX_DRIVER_INFO_SELECT_STAMP && level >= kDriverInfoRequestsLevel) {
        const uint32_t number = RecordWord(record, kWord);
        if (number == kScratchStamp) return -1;
        const int listed = CapabilityListHas(ctx, CapsStampNumbers, 32, number);
        if (listed != 1) return listed < 0 ? Refuse(ctx, VDLX_ERR_GENERAL) : -1;
        core::PushSettingsHistory(ctx);
        SetTextSettingA(ctx, wdmWmChar, "");
        SetTextSettingA(ctx, wdmWmImage, "");
        core::LoadStamp(ctx, int(number) - 1);
        core::SaveStamp(ctx, int(kScratchStamp));
        core::PopSettingsHistory(ctx, 1);
        return 1;
    }
    // The punch names and the finishing values are only read.
    if ((sub == VDLX_DRIVER_INFO_PUNCH_NAMES || IsFinishingReport(sub)) && level >= kDriverInfoRequestsLevel)
        return Refuse(ctx, VDLX_ERR_READ_ONLY);
    if (sub == VDLX_DRIVER_INFO_BINDING_MODE && level >= kDriverInfoRequestsLevel) {
        const uint32_t value = RecordWord(record, kWord);
        if (!StatusAllowed(ctx, rdmBinstro, value)) return -1;
        PutStatusValue(ctx, rdmBinstro, value);
        return 1;
    }
    if (sub == VDLX_DRIVER_INFO_TRACK_ID && level >= kTrackIdLevel) {
        // A text without its terminator inside the field is refused, as
        // every text field of a record is; the identifier keeps its value.
        char id[kTextField + 1] = {};
        if (!ReadRecordText(record, kText, kTextField, id)) return -1;
        id[kTrackIdChars] = 0;
        SetTextSettingA(ctx, rdmTrackID, id);
        return 1;
    }
    return 1;
}

int CheckDriverInfoStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    if (RecordWord(record, kSubRequest) == VDLX_DRIVER_INFO_BINDING_MODE && GetApiLevel() >= kDriverInfoRequestsLevel)
        return StatusValue(ctx, rdmBinstro) == RecordWord(record, kWord) ? 1 : -1;
    return 1;
}

int GetDriverInfoStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (!record) return kDriverInfoSize;
    const int32_t level = GetApiLevel();
    const uint32_t sub = RecordWord(record, kSubRequest);
    char text[64] = {};
    if (IsFinishingReport(sub)) {
        if (level < kDriverInfoRequestsLevel) return kDriverInfoSize;
        const int16_t s = kFinishingReports[sub - VDLX_DRIVER_INFO_INDEX_ROTATION];
        PutRecordWord(record, kWord, IsOptionUsable(ctx, s, 0, kUsableShownEnabled) ? StatusValue(ctx, s) : 0);
        return kDriverInfoSize;
    }
    switch (sub) {
        case VDLX_DRIVER_INFO_VERSIONS: {
            const WCHAR* version = core::DefaultText(ctx, core::kDefDriverVersionText);
            if (version) core::WideToAnsi(text, version, int(kVersionChars + 1));
            text[kVersionChars] = 0;
            PutText(record, kVersion, text, kVersionChars + 1);
            CoreVersion(text, sizeof text);
            PutText(record, kText, text, kTextField);
            return kDriverInfoSize;
        }
        case VDLX_DRIVER_INFO_USER_CODE:
            if (level < kUserCodeLevel) return kDriverInfoSize;
            PutRecordWord(record, kWord,
                          IsControlUsable(ctx, kUserCodePage, kUserCodeControl, kUsableNotDisabled) ? 1 : 0);
            ReadApiJobControlItems(ctx, kJcUserCode);
            GetTextSettingA(ctx, rdmUserCode, text, sizeof text);
            if (std::strlen(text) >= 1 && std::strlen(text) <= kUserCodeDigits) PutText(record, kText, text, kTextField);
            return kDriverInfoSize;
        case VDLX_DRIVER_INFO_SELECT_STAMP:
            if (level < kDriverInfoRequestsLevel) return kDriverInfoSize;
            return Refuse(ctx, VDLX_ERR_WITHDRAWN);
        case VDLX_DRIVER_INFO_PUNCH_NAMES: {
            if (level < kDriverInfoRequestsLevel) return kDriverInfoSize;
            const uint32_t question = RecordWord(record, kWord), address = RecordWord(record, kAddress);
            if (question > 1 || (question == 1 && address == 0)) return Refuse(ctx, VDLX_ERR_REFUSED);
            std::vector<char> names;
            const int listed = PunchOptionNames(ctx, &names);
            if (listed <= 0) return listed == 0 ? kDriverInfoSize : -1;
            if (question == 0) {
                PutRecordWord(record, kAddress, uint32_t(names.size()));
                return kDriverInfoSize;
            }
            // The caller names its buffer by a 32-bit address: only a buffer
            // the process really has writable there, for the whole list.
            if (!IsWritableCallerBuffer(address, names.size())) return Refuse(ctx, VDLX_ERR_REFUSED);
            std::memcpy(reinterpret_cast<void*>(uintptr_t(address)), names.data(), names.size());
            return kDriverInfoSize;
        }
        case VDLX_DRIVER_INFO_BINDING_MODE:
            if (level >= kDriverInfoRequestsLevel) PutRecordWord(record, kWord, StatusValue(ctx, rdmBinstro));
            return kDriverInfoSize;
        case VDLX_DRIVER_INFO_TRACK_ID:
            if (level < kTrackIdLevel) return kDriverInfoSize;
            GetTextSettingA(ctx, rdmTrackID, text, sizeof text);
            PutText(record, kText, text, kTrackIdChars);
            return kDriverInfoSize;
        default: return kDriverInfoSize;
    }
}

// ---- 54 authentication state --------------------------------------------------------------------

int GetAuthenticationStateStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (!CapabilityAvailable(ctx, 82)) return -1;
    if (record) PutRecordWord(record, 4, AuthenticationState(ctx));
    return 32;
}

// ---- 59 user name and password ------------------------------------------------------------------

namespace {
constexpr size_t kUserName = 8, kUserNameSize = 257, kPassword = 265, kPasswordSize = 259;
}  // namespace

int SetUserAuthenticationStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    if (!CapabilityAvailable(ctx, 89)) return -1;
    const int32_t nameLimit = AskCapability(ctx, 90), passwordLimit = AskCapability(ctx, 91);
    if (nameLimit == -1 || nameLimit == 0 || passwordLimit == -1 || passwordLimit == 0) return -1;
    char name[kUserNameSize + 1] = {}, password[kPasswordSize + 1] = {};
    if (!ReadRecordText(record, kUserName, kUserNameSize, name)) return -1;
    const size_t nameLength = std::strlen(name);
    if (nameLength < 1 || nameLength > size_t(nameLimit)) return -1;
    if (!NameCharsValid(name, 1)) return Refuse(ctx, VDLX_ERR_CHARACTERS);
    if (!ReadRecordText(record, kPassword, kPasswordSize, password)) return -1;
    if (GetApiLevel() == 12 && AuthenticationState(ctx) == 2 && !password[0]) return -1;
    if (std::strlen(password) > size_t(passwordLimit)) return -1;
    if (!NameCharsValid(password, 2)) return Refuse(ctx, VDLX_ERR_CHARACTERS);
    SetTextSettingA(ctx, wdmAuthenticationUserName, name);
    SetTextSettingA(ctx, wdmAuthenticationPassword, password);
    std::memset(password, 0, sizeof password);
    DeferJobControlWrite(ctx, kJcUserName | kJcPassword);
    return 1;
}

int GetUserAuthenticationStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    // The user name and the password are never reported.
    if (record) PutRecordWord(record, 4, AuthenticationState(ctx));
    return 524;
}

// ---- 60 authentication mode ----------------------------------------------------------------------

namespace {
constexpr size_t kNetworkKey = 8, kNetworkKeySize = 36, kNetworkKeyChars = 32;
}  // namespace

int SetAuthenticationModeStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const int32_t offered = AskCapability(ctx, 82);
    if (offered == -1 || offered == 0) return -1;
    if (!core::IsAdministrator()) return Refuse(ctx, VDLX_ERR_NOT_ADMIN);
    const uint32_t mode = RecordWord(record, 4);
    if (mode > 2 || (mode == 2 && offered != 2)) return -1;
    char key[kNetworkKeySize + 1] = {};
    if (mode == 2) {
        if (!ReadRecordText(record, kNetworkKey, kNetworkKeySize, key)) return -1;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p)
            if (*p < 0x20 || *p > 0x7E || IsDBCSLeadByte(*p)) return Refuse(ctx, VDLX_ERR_CHARACTERS);
        if (std::strlen(key) > kNetworkKeyChars) return -1;
    }
    PutStatusValue(ctx, rdmPrnFuncAuthenticationMode, mode != 0 ? 1 : 0);
    PutStatusValue(ctx, rdmPrnFuncAuthenticationSecureMode, mode == 2 ? 1 : 0);
    // The printer's data hears of the mode once the set is accepted.
    DeferStoreWrite(ctx, rdmPrnFuncAuthenticationMode);
    DeferStoreWrite(ctx, rdmPrnFuncAuthenticationSecureMode);
    if (mode == 2) {
        SetTextSettingA(ctx, wdmAuthenticationNetworkKey, key);
        std::memset(key, 0, sizeof key);
        DeferJobControlWrite(ctx, kJcNetworkKey);
    }
    return 1;
}

int CheckAuthenticationModeStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const uint32_t mode = RecordWord(record, 4);
    if (mode > 2) return 1;
    return AuthenticationState(ctx) == mode ? 1 : -1;
}

int GetAuthenticationModeStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (record) PutRecordWord(record, 4, AuthenticationState(ctx));
    return 44;
}

}  // namespace vimbar
