// The user-interface module's job-control layer (see job_control_ui.h).
#include "ui64/job_control_ui.h"

#include <cstring>

#include "common/context/build_switches.h"
#include "common/context/environment.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/devcomm/job_control.h"
#include "common/persist/user_code.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/printer_data_values.h"

namespace ui {

namespace {

namespace sid = core::sid;

// The driver's own items 256-258.
constexpr uint32_t kDriverItemBits = 0x700;
// The code passed to the plug-in's setLanguage together with the language block.
constexpr DWORD kLanguageCode = 1;
// "UserCode" of the printer's data: eight 8-bit characters and a terminator.
constexpr DWORD kServerUserCodeBytes = 9;
// Room for rdmLogCode as text (18 bytes) and more.
constexpr int kCodeChars = 40;

// The context's job-control block, or null without a context or a work area; the block can exist
// with no plug-in loaded and no session open, which OpenSession checks.
core::JobControlPlugin* BlockOf(core::PrinterContext* ctx) {
    return ctx && ctx->workArea ? &ctx->workArea->jobControl : nullptr;
}

// The open session's block, or null.
core::JobControlPlugin* OpenSession(core::PrinterContext* ctx) {
    core::JobControlPlugin* b = BlockOf(ctx);
    return b && b->iface && b->connection ? b : nullptr;
}

// The items of the mask this module carries, in table order.
template <class Visit>
void EachUserInfoItem(core::PrinterContext* ctx, uint32_t mask, Visit&& visit) {
    // Without the job-control function switch the authentication bits are dropped, so those items
    // are never visited even when the caller's mask asks for them.
    if (!core::IsFunctionAvailable(ctx, core::kFunctionJobControl)) mask &= ~core::kJobAuthenticationBits;
    int count = 0;
    // Rows come from the core's table; visit runs once for each row whose mask bit is in mask, in
    // table order.
    const core::JobControlItem* rows = core::GetJobControlItems(&count);
    for (int i = 0; i < count; ++i)
        if (mask & rows[i].maskBit) visit(rows[i]);
}

// Items moved between settings and printer data: 1-11 with a setting.
bool IsStoredItem(const core::JobControlItem& row) {
    // Items with setting 0 have no value to move, and the secret items are kept out so they never
    // reach printer data that every user of the printer can read.
    return row.item >= 1 && row.item <= 11 && row.settingId != 0 && !IsSecretJobControlItem(row.item);
}

}  // namespace

DWORD ResetUserCodeSource(core::PrinterContext* ctx) {
    return core::CallJobControl(ctx, core::kJobClearUserCodeFlags, 0);
}
DWORD JobControlConnect(core::PrinterContext* ctx) { return core::CallJobControl(ctx, core::kJobLoadOpen, 0); }
DWORD JobControlDisconnect(core::PrinterContext* ctx) { return core::CallJobControl(ctx, core::kJobCloseUnload, 0); }
DWORD JobControlReadItems(core::PrinterContext* ctx, uint32_t mask) {
    return core::CallJobControl(ctx, core::kJobReadItems, mask);
}
DWORD JobControlWriteItems(core::PrinterContext* ctx, uint32_t mask) {
    return core::CallJobControl(ctx, core::kJobWriteItems, mask);
}

DWORD JobControlNotify(core::PrinterContext* ctx, DWORD code) {
    core::JobControlPlugin* b = OpenSession(ctx);
    // 0 both without an open session and when the plug-in has no notify entry, so the caller
    // cannot tell these apart from a plug-in result of 0.
    if (!b || !b->iface->notify) return 0;
    return b->iface->notify(b->connection, code);
}

DWORD JobControlSetLanguage(core::PrinterContext* ctx) {
    core::JobControlPlugin* b = OpenSession(ctx);
    if (!b || !b->iface->setLanguage) return 0;
    int sublanguage = 0;
    // GetLanguageLangIds splits rdmLanguageID into the primary id (returned) and the sublanguage
    // (out); both are narrowed to 16 bits for the block.
    const int primary = core::GetLanguageLangIds(int(core::GetSettingValue(ctx, sid::rdmLanguageID)), &sublanguage);
    // The first field carries the block's own size.
    const core::JobControlLanguage block{sizeof(core::JobControlLanguage), uint16_t(primary), uint16_t(sublanguage)};
    return b->iface->setLanguage(b->connection, kLanguageCode, &block);
}

// Only these four numbers are secret; any other value, 0 included, is not.
int IsSecretJobControlItem(uint32_t item) { return item == 3 || item == 8 || item == 10 || item == 11; }

int LoadUserInfoItems(core::PrinterContext* ctx, uint32_t mask) {
    // A null context is reported as 1, the same as success.
    if (!ctx) return 1;
    EachUserInfoItem(ctx, mask, [&](const core::JobControlItem& row) {
        // The same IsStoredItem filter as the store, so only values the store can have written are
        // read back.
        if (IsStoredItem(row)) ReadSetSettingUnderOwnName(ctx->printer, ctx, row.settingId);
    });
    return 1;
}

int StoreUserInfoItems(core::PrinterContext* ctx, uint32_t mask) {
    if (!ctx) return 1;
    EachUserInfoItem(ctx, mask, [&](const core::JobControlItem& row) {
        if (IsStoredItem(row)) WriteSettingUnderOwnName(ctx->printer, ctx, row.settingId);
    });
    return 1;
}

namespace {
// True when the setting is that of a stored user-information item.
bool IsStoredUserInfoSetting(core::PrinterContext* ctx, uint16_t settingId) {
    // Setting id 0 means no setting and never matches a row.
    if (!ctx || !settingId) return false;
    bool stored = false;
    // Every row is scanned with no early exit; a setting shared by several rows counts as stored
    // when any of them is a stored item.
    EachUserInfoItem(ctx, core::kJobUserInfoItems, [&](const core::JobControlItem& row) {
        if (row.settingId == settingId && IsStoredItem(row)) stored = true;
    });
    return stored;
}
}  // namespace

int HoldsPrinterUserInfoItem(core::PrinterContext* ctx, uint16_t settingId) {
    // Both tests are needed: a secret or non-item setting gives 0 even when the printer data holds
    // a value under its name.
    return IsStoredUserInfoSetting(ctx, settingId) && HasSetValueUnderOwnName(ctx->printer, ctx, settingId) ? 1 : 0;
}

int LoadPrinterUserInfoItem(core::PrinterContext* ctx, uint16_t settingId) {
    if (!IsStoredUserInfoSetting(ctx, settingId)) return 0;
    return ReadSetSettingUnderOwnName(ctx->printer, ctx, settingId) ? 1 : 0;
}

int ProbeJobControl(core::PrinterContext* ctx) {
    core::JobControlPlugin* b = BlockOf(ctx);
    if (!b) return 0;
    // A failed load returns 0 before anything is opened, so nothing needs closing.
    if (core::LoadJobControlPlugin(b, ctx) != 0) return 0;
    int answer = 0;
    // A session already open counts as success without opening a second one.
    if (b->connection) {
        answer = 1;
    } else if (core::OpenJobControlSession(ctx) == 0) {
        answer = 1;
        core::CloseJobControlSession(ctx);
    }
    // A session that was open before the probe goes with the plug-in.
    core::CloseJobControlSession(ctx);
    core::UnloadJobControlPlugin(b, ctx);
    return answer;
}

int LoadServerUserCode(core::PrinterContext* ctx) {
    // Returns 0 before any setting changes, which StoreServerUserCode takes as nothing to store.
    if (!ctx || core::IsRemotePrinter(ctx)) return 0;
    BYTE serverUse = 0;
    // A failed read counts as 0, so a printer without "ServerUse" falls back to the user-code ini.
    if (!core::ReadPrinterDataValue(ctx->printer, &serverUse, 1, TEXT("ServerUse"))) serverUse = 0;
    if (!serverUse) return core::LoadUserCodeFromIni(ctx);
    BYTE codeUse = 0;
    if (!core::ReadPrinterDataValue(ctx->printer, &codeUse, 1, TEXT("UserCodeUse"))) codeUse = 0;
    core::SetSettingValue(ctx, sid::rdmLogCodeUse, codeUse);
    // One byte beyond the nine read stays 0, and the step below also zeroes byte 8, so at most
    // eight characters are kept even when the stored value has no terminator.
    char code[kServerUserCodeBytes + 1] = {};
    if (!core::ReadPrinterDataValue(ctx->printer, reinterpret_cast<BYTE*>(code), kServerUserCodeBytes,
                                    TEXT("UserCode")))
        code[0] = 0;
    code[kServerUserCodeBytes - 1] = 0;
    WCHAR wide[kServerUserCodeBytes + 1] = {};
    core::AnsiToWide(wide, code, kServerUserCodeBytes);
    // Without a rdmLogCode setting in the context the code is dropped, yet the result is still 1.
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::rdmLogCode)) core::SetSettingText(ctx, d, wide);
    return 1;
}

int StoreServerUserCode(core::PrinterContext* ctx) {
    // Stops with 1 on a remote printer, a null context, or when the user-code ini load returned 0.
    if (!LoadServerUserCode(ctx)) return 1;
    // Only the low byte of rdmLogCodeUse counts: 0x100 reads as not in use.
    if (!(core::GetSettingValue(ctx, sid::rdmLogCodeUse) & 0xFF)) return 1;
    core::SettingDescriptor* logCode = core::FindContextSetting(ctx, sid::rdmLogCode);
    core::SettingDescriptor* userCode = core::FindContextSetting(ctx, sid::rdmUserCode);
    if (!logCode || !userCode) return 1;
    WCHAR text[kCodeChars] = {};
    core::GetSettingText(ctx, logCode, text);
    // Forces a terminator in case the setting's text fills all 40 characters.
    text[kCodeChars - 1] = 0;
    // An empty log code never overwrites rdmUserCode.
    if (!text[0]) return 1;
    core::SetSettingText(ctx, userCode, text);
    core::WriteJobControlItems(ctx, core::kJobItemBitUserCode);
    return 1;
}

DWORD JobControlSync(core::PrinterContext* ctx) {
    // When the plug-in cannot open a session for this printer, the user code comes from the server
    // or the ini instead.
    if (!ProbeJobControl(ctx)) {
        ResetUserCodeSource(ctx);
        StoreServerUserCode(ctx);
    }
    // The driver's items are written on both paths; the reset and store results are ignored.
    return core::WriteJobControlItems(ctx, kDriverItemBits);
}

}  // namespace ui
