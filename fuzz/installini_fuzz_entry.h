// The fuzzing entry of the installation ini, shared by the libFuzzer target
// (fuzz/installini_fuzzer.cpp) and the replay test that runs the corpus in
// the ordinary build. The bytes are the installation ini VDLX.ini of the
// system directory, as an administrator places it for a batch installation
// ('vdlx install apply PRINTER --ini FILE'); the sample printer's section in it is
// [Fuzz]. The batch installation reads it as a printer's first use does: the
// preparation (the default settings file's presets and quality files, the
// user code, the user, owner and authentication keys, the spool-directory
// keys) and, when it answers 1, the default settings file applied; the
// context's settings buffer is put back as it was built before the next input.
//
// The promises checked: the one-time keys of the printer's section that were
// there (the user code, the user and owner when not empty, the authentication
// keys, but not those whose value is "*", which the installation reads as absent)
// are gone from the file afterwards, every copy of them; no line of the
// installation's log shows the value of the user code or the network key; the
// context's device mode stays this driver's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "fuzz/devmode_fuzz_entry.h"
#include "fuzz/fuzz_files.h"
#include "platform/machine.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/install_files.h"
#include "ui64/ui_context.h"

namespace vdlxfuzz {

struct InstallIniFuzzPrinter {
    DevmodeFuzzPrinter printer;
    std::u16string ini;
    std::string hostIni;

    // The printer opened and its context built as the user-interface module
    // does at a printer's first use (its forms of the core, full access,
    // the printer's data directory made).
    const char* Open() {
        ui::InstallUiForms();
        if (const char* problem = printer.Open(kSampleFuzzModel, {}, core::kOwnerUserInterface, PRINTER_ALL_ACCESS))
            return problem;
        if (!ui::CreateDataDirectoryOfPrinter(printer.printer)) return "the printer's data directory cannot be made";
        const WCHAR* path = ui::GetInstallIniPath(printer.ctx);
        if (!path || !path[0]) return "the context has no installation ini path";
        ini = path;
        const DWORD need = VxMapPath(ini.c_str(), nullptr, 0);
        if (need == 0) return "the installation ini cannot be mapped";
        hostIni.assign(need, '\0');
        if (VxMapPath(ini.c_str(), hostIni.data(), need) != need) return "the installation ini cannot be mapped";
        hostIni.resize(need - 1);
        return nullptr;
    }
};

inline InstallIniFuzzPrinter* ProcessInstallIniPrinter() {
    static InstallIniFuzzPrinter* made = [] {
        // In memory where the system has a place for it: every input
        // rewrites files of the machine, and nothing of it is kept.
        static char inMemory[] = "/dev/shm/vdlx-install-ini-fuzz-XXXXXX";
        static char onDisk[] = "/tmp/vdlx-install-ini-fuzz-XXXXXX";
        if (!MakeProcessFuzzMachine(inMemory) && !MakeProcessFuzzMachine(onDisk)) return static_cast<InstallIniFuzzPrinter*>(nullptr);
        auto* p = new InstallIniFuzzPrinter;
        if (p->Open() != nullptr) return static_cast<InstallIniFuzzPrinter*>(nullptr);
        return p;
    }();
    return made;
}

// The keys of the printer's section a batch installation takes once.
inline constexpr const char16_t* kOneTimeInstallKeys[] = {
    u"SetUserCode", u"SetUserID", u"SetOwnerID", u"SetAuthenticationMode", u"SetAuthenticationSecureMode",
    u"SetAuthenticationNetworkKey", u"SetAuthenticationUserName"};

// Runs the batch installation over the bytes; null when every promise holds,
// else the broken one.
inline const char* FuzzInstallIni(InstallIniFuzzPrinter& p, const std::uint8_t* data, std::size_t size) {
    core::PrinterContext* ctx = p.printer.ctx;
    if (!ctx || !ctx->devmode) return "no context";
    std::memcpy(ctx->devmode, p.printer.built.data(), p.printer.built.size());
    if (!ReplaceFuzzFile(p.hostIni, data, size)) return "the installation ini cannot be written";

    const WCHAR* section = core::GetPrinterName(ctx);
    const char16_t* kAbsent = u"\x01";
    auto read = [&](const char16_t* key) {
        WCHAR value[512] = {};
        GetPrivateProfileStringW(section, key, kAbsent, value, 512, p.ini.c_str());
        return std::u16string(value);
    };
    // Taken: the user and owner when not empty; every other key present,
    // which the installation reads with "*" for absent, so that a key whose
    // value is "*" counts as absent and stays.
    std::u16string values[std::size(kOneTimeInstallKeys)];
    bool present[std::size(kOneTimeInstallKeys)] = {};
    for (std::size_t i = 0; i < std::size(kOneTimeInstallKeys); ++i) {
        values[i] = read(kOneTimeInstallKeys[i]);
        const bool userOrOwner = i == 1 || i == 2;
        present[i] = values[i] != kAbsent && (userOrOwner ? !values[i].empty() : values[i] != u"*");
    }
    // The values a log must never quote: the user code and the network key,
    // when they can be told apart from what else a log line may quote (long
    // enough, and found nowhere else in the file).
    const std::string file(reinterpret_cast<const char*>(data), size);
    std::string neverQuoted[2];
    for (int i = 0; i < 2; ++i) {
        const std::u16string& v = values[i == 0 ? 0 : 5];
        if (v == kAbsent || v.size() < 4) continue;
        bool ascii = true;
        for (char16_t c : v) ascii = ascii && c > 0x20 && c < 0x7F;
        const std::string text(v.begin(), v.end());
        if (ascii && file.find(text) == file.rfind(text)) neverQuoted[i] = text;
    }

    ui::InstallLog log;
    if (ui::PrepareBatchInstall(ctx, &log)) ui::ApplyBatchDefaultSettings(0, ctx, 0, &log);

    const char* problem = nullptr;
    for (std::size_t i = 0; i < std::size(kOneTimeInstallKeys) && !problem; ++i)
        if (present[i] && read(kOneTimeInstallKeys[i]) != kAbsent) problem = "a one-time key stayed in the installation ini";
    for (const std::string& line : log.lines)
        for (const std::string& s : neverQuoted)
            if (!problem && !s.empty() && line.find(s) != std::string::npos)
                problem = "the installation's log quotes the user code or the network key";
    const BYTE* dm = ctx->devmode;
    const BYTE* b = p.printer.built.data();
    if (!problem && (core::ReadLe16(dm + core::dmo::Size) != core::ReadLe16(b + core::dmo::Size) ||
                     core::ReadLe16(dm + core::dmo::DriverExtra) != core::ReadLe16(b + core::dmo::DriverExtra) ||
                     std::memcmp(dm + core::pho::HeaderTag, b + core::pho::HeaderTag, 8) != 0 ||
                     !core::IsDevmodeSameLayout(dm) || !core::IsDevmodeWellFormed(dm)))
        problem = "the context's device mode is no longer this driver's";
    std::memcpy(ctx->devmode, p.printer.built.data(), p.printer.built.size());
    return problem;
}

}  // namespace vdlxfuzz
