// The fuzzing entry of settings files and preset files, shared by the
// libFuzzer target (fuzz/settings_fuzzer.cpp) and the replay test that runs
// the corpus in the ordinary build. The first byte chooses the road, the rest
// is the file (an initialisation file as the driver writes them: its
// sections, the header keys and one key per setting):
//   0  a whole restore of a settings file ('vdlx setting load'), with its
//      follow-ups (free size, stamp and quality entries, the device mode
//      merged again);
//   1  one section read into the context ('setting load --section'), the
//      printer's own;
//   2  the file as the printer's first preset ('vdlx preset apply'), its
//      preset settings read, the stamp checked again, the preset cache filled;
//   3  the file as a delivered preset file, its language section's preset
//      settings read as 'vdlx setting copy' reads them (the copy's writing of
//      the printer's copy is left out: it rewrites a whole file, a hundred
//      times the cost of the read).
// The file lies in the printer's data directory (where presets are kept);
// the context is one of the sample printer's, opened as the user interface
// opens one, and its settings buffer is put back as it was built before the
// next input. The promises checked: the context's device mode stays this
// driver's (its sizes, versions, header and layout, no over-long text) and
// the load status is one of the four a load reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/devmode/devmode_buffer.h"
#include "common/settings/units.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/context/locks.h"
#include "common/context/paths.h"
#include "fuzz/devmode_fuzz_entry.h"
#include "fuzz/fuzz_files.h"
#include "platform/machine.h"

namespace vdlxfuzz {

struct SettingsFuzzPrinter {
    DevmodeFuzzPrinter printer;
    std::u16string file;  // the settings file every input is written to (the first preset's)
    std::string hostFile;

    const char* Open() {
        if (const char* problem = printer.Open(kSampleFuzzModel, {}, core::kOwnerUserInterface)) return problem;
        core::PrinterContext* ctx = printer.ctx;
        // The printer's data directory, as its first use makes it.
        WCHAR dir[MAX_PATH + 1] = {};
        if (!core::GetDataDirOfContext(dir, MAX_PATH, ctx)) return "the printer has no data directory";
        for (WCHAR* c = dir + 3; *c; ++c)
            if (*c == u'\\') {
                *c = 0;
                CreateDirectoryW(dir, nullptr);
                *c = u'\\';
            }
        CreateDirectoryW(dir, nullptr);
        // The first preset, saved from the built settings: its file is where
        // the inputs go.
        WCHAR path[MAX_PATH + 1] = {};
        if (core::SavePresetEntry(ctx, u"Fuzz", u"", path, MAX_PATH, nullptr) != core::kListChangeDone)
            return "the preset cannot be saved";
        file = path;
        const DWORD need = VxMapPath(file.c_str(), nullptr, 0);
        if (need == 0) return "the preset file cannot be mapped";
        hostFile.assign(need, '\0');
        if (VxMapPath(file.c_str(), hostFile.data(), need) != need) return "the preset file cannot be mapped";
        hostFile.resize(need - 1);
        std::memcpy(ctx->devmode, printer.built.data(), printer.built.size());
        return nullptr;
    }
};

inline SettingsFuzzPrinter* ProcessSettingsPrinter() {
    static SettingsFuzzPrinter* made = [] {
        // In memory where the system has a place for it: every input
        // rewrites files of the machine, and nothing of it is kept.
        static char inMemory[] = "/dev/shm/vdlx-settings-fuzz-XXXXXX";
        static char onDisk[] = "/tmp/vdlx-settings-fuzz-XXXXXX";
        if (!MakeProcessFuzzMachine(inMemory) && !MakeProcessFuzzMachine(onDisk)) return static_cast<SettingsFuzzPrinter*>(nullptr);
        auto* p = new SettingsFuzzPrinter;
        if (p->Open() != nullptr) return static_cast<SettingsFuzzPrinter*>(nullptr);
        return p;
    }();
    return made;
}

// Reads the input through one road; null when every promise holds, else the
// broken one. The context's buffer is put back afterwards.
inline const char* FuzzSettingsFile(SettingsFuzzPrinter& p, const std::uint8_t* data, std::size_t size) {
    core::PrinterContext* ctx = p.printer.ctx;
    if (!ctx || !ctx->devmode || size == 0) return nullptr;
    std::memcpy(ctx->devmode, p.printer.built.data(), p.printer.built.size());
    if (!ReplaceFuzzFile(p.hostFile, data + 1, size - 1)) return "the settings file cannot be written";
    const HANDLE printer = p.printer.printer;
    switch (data[0] % 4) {
        case 0:
            core::RestoreSettingsFile(printer, p.file.c_str(), 0, ctx);
            break;
        case 1:
            core::LockSettingsFiles(ctx);
            core::TransferSettingsSectionAs(printer, p.file.c_str(), core::kSettingsRead, ctx, core::GetPrinterName(ctx));
            core::UnlockSettingsFiles(ctx);
            break;
        case 2:
            core::LoadPresetByIndex(ctx, 0);
            break;
        default:
            // What the copy of a delivered preset file reads: its language
            // section's preset settings.
            core::RestoreSettingsFile(printer, p.file.c_str(), core::kSettingsPreset | core::kSettingsCopy, ctx);
            break;
    }
    const char* problem = nullptr;
    const std::uint32_t status = core::GetLoadStatus(ctx);
    const BYTE* dm = ctx->devmode;
    const BYTE* b = p.printer.built.data();
    if (status > core::kLoadStatusLockedDifference)
        problem = "a load status no load reports";
    else if (core::ReadLe16(dm + core::dmo::Size) != core::ReadLe16(b + core::dmo::Size) ||
             core::ReadLe16(dm + core::dmo::DriverExtra) != core::ReadLe16(b + core::dmo::DriverExtra) ||
             core::ReadLe16(dm + core::dmo::SpecVersion) != core::ReadLe16(b + core::dmo::SpecVersion) ||
             core::ReadLe16(dm + core::dmo::DriverVersion) != core::ReadLe16(b + core::dmo::DriverVersion))
        problem = "the context's device mode changed its sizes or versions";
    else if (std::memcmp(dm + core::pho::HeaderTag, b + core::pho::HeaderTag, 8) != 0)
        problem = "the context's device mode changed its header tag or private size";
    else if (!core::IsDevmodeSameLayout(dm))
        problem = "the context's device mode no longer has this driver's layout";
    else if (!core::IsDevmodeWellFormed(dm))
        problem = "the context's device mode has over-long texts";
    std::memcpy(ctx->devmode, p.printer.built.data(), p.printer.built.size());
    return problem;
}

}  // namespace vdlxfuzz
