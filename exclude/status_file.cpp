// VDLX_ITEM_SETTINGS_FILE: a settings file applied to the handle's settings (set), or
// its preset name and comment read without applying it (get).
#include <cstring>
#include <initializer_list>
#include <utility>

#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/rulemods/chapter_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

namespace {

constexpr size_t kPath = 4, kPathSize = 260;
constexpr size_t kName = 264, kNameSize = 37;
constexpr size_t kComment = 301, kCommentSize = 513;
constexpr int kRecordSize = 824;

// The record's path as a wide text; false (error 10) when it is not an
// absolute path of an existing file.
bool SettingsFilePath(PrinterContext* ctx, const BYTE* record, WCHAR* path) {
    char narrow[kPathSize + 1] = {};
    path[0] = 0;
    if (!ReadRecordText(record, kPath, kPathSize, narrow) ||
        !MultiByteToWideChar(CP_ACP, 0, narrow, -1, path, int(kPathSize)) || !core::IsAbsolutePath(path) ||
        !core::CheckFileExists(path)) {
        SetApiError(ctx, VDLX_ERR_FILE);
        return false;
    }
    return true;
}

// A key of the file's printer section in the ANSI code page, into a record field.
void ReadPresetText(PrinterContext* ctx, const WCHAR* path, const WCHAR* key, BYTE* out, size_t size) {
    WCHAR wide[kCommentSize] = {};
    core::IniReadString(core::GetPrinterName(ctx), key, TEXT(""), wide, DWORD(size), path);
    char* text = reinterpret_cast<char*>(out);
    std::memset(text, 0, size);
    if (!WideCharToMultiByte(CP_ACP, 0, wide, -1, text, int(size), nullptr, nullptr)) text[0] = 0;
    text[size - 1] = 0;
}

}  // namespace

int SetSettingsFileStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const uint32_t method = uint32_t(core::GetSettingValue(ctx, rdmPrnMethod));
    if (method == 3 || method == 5 || method == 7) return -1;
    WCHAR path[kPathSize + 1] = {};
    if (!SettingsFilePath(ctx, record, path)) return -1;
    if (core::IsAnyLockSet(ctx) && !core::CheckLockedSettingsInFile(ctx, path, core::GetPrinterName(ctx), 0))
        return -1;
    core::LoadPrinterSettingsOnce(ctx);
    core::RestoreSettingsFile(ctx->printer, path, 0, ctx);
    if (core::GetSettingValue(ctx, rdmFuncSelectMargin) == 0) ResetShiftAndCreep(ctx);
    // A refused file hands nothing to the job-control plug-in.
    if (core::GetLoadStatus(ctx) != core::kLoadStatusLoaded) {
        SetApiError(ctx, VDLX_ERR_SETTINGS_FILE);
        return -1;
    }
    ReadApiJobControlItems(ctx, 1);
    for (uint32_t mask : {2u, 4u, 8u, 16u, 128u, 2048u}) DeferJobControlWrite(ctx, mask);
    core::SaveDocumentSettings(ctx->printer, ctx);
    return 1;
}

int GetSettingsFileStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (!record) return kRecordSize;
    WCHAR path[kPathSize + 1] = {};
    if (!SettingsFilePath(ctx, record, path)) return -1;
    core::PushSettingsHistory(ctx);
    core::RestoreSettingsFile(ctx->printer, path, core::kSettingsNotWhole, ctx);
    const bool refused = core::GetLoadStatus(ctx) != core::kLoadStatusLoaded;
    core::PopSettingsHistory(ctx, 1);
    if (refused) {
        SetApiError(ctx, VDLX_ERR_SETTINGS_FILE);
        return -1;
    }
    ReadPresetText(ctx, path, TEXT("wdmPresetName"), record + kName, kNameSize);
    ReadPresetText(ctx, path, TEXT("wdmPresetComment"), record + kComment, kCommentSize);
    // "\n" in the stored comment is a line break.
    char* c = reinterpret_cast<char*>(record + kComment);
    for (size_t i = 0; i + 1 < kCommentSize && c[i]; ++i)
        if (c[i] == '\\' && c[i + 1] == 'n') {
            c[i] = '\r';
            c[i + 1] = '\n';
            ++i;
        }
    return kRecordSize;
}

}  // namespace vimbar
