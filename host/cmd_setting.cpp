// vdlx setting show ID|NAME: a setting of the settings store's static table as
// a person reads it; and the group "setting" with its other verbs (check,
// save, load, copy; setting_verbs.h).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/settings/setting_table.h"
#include "host/cli.h"
#include "host/setting_verbs.h"
#include "host/text.h"

namespace {

// Fixes "-" as the second argument of host::Narrow for every show line in this file; the section
// and value name lines go through it without a null check of their own.
std::string Narrow(const WCHAR* w) { return host::Narrow(w, "-"); }

using host::Widen;

}  // namespace

namespace host {

// Accepts only one to five decimal digits with a value up to 65535 and returns -1 for anything
// else, including an empty text or a sign. For example, "00012" gives 12, "70000" gives -1 because
// it is over 65535, and "123456" gives -1 because it is too long. ShowSetting then treats -1 as a
// name, and "0" gives 0, which is neither a name nor a table number.
long ParseTableNumber(const std::string& s) {
    if (s.empty() || s.size() > 5) return -1;
    for (char c : s)
        if (c < '0' || c > '9') return -1;
    long v = std::strtol(s.c_str(), nullptr, 10);
    return v <= 65535 ? v : -1;
}

// Symbol 0 prints as "0 (none)". Any other symbol prints as its number, followed by the table name
// when FindSymbolById knows it. The lookup uses only the low 16 bits, but the full number is
// printed.
std::string SymbolText(unsigned symbol) {
    if (symbol == 0) return "0 (none)";
    const core::SymbolEntry* s = core::FindSymbolById(std::uint16_t(symbol));
    return std::to_string(symbol) + (s ? std::string(" ") + s->name : std::string());
}

}  // namespace host

namespace {

using host::ParseTableNumber;
using host::SymbolText;

// Only the listed codes have a word of their own. Every other code is reported as "bit" when
// IsBitType holds and as "raw block" otherwise.
const char* TypeText(unsigned code) {
    switch (code) {
        case core::kTypeS8: return "signed 8-bit";
        case core::kTypeS16: return "signed 16-bit";
        case core::kTypeU32Counter: return "32-bit counter";
        case core::kTypeU8: return "unsigned 8-bit";
        case core::kTypeU16: return "unsigned 16-bit";
        case core::kTypeU32: return "unsigned 32-bit";
        case core::kTypeText8Secret: return "8-bit text (secret)";
        case core::kTypeText8: return "8-bit text";
        case core::kTypeTextWide: return "wide text";
        default: return core::IsBitType(code) ? "bit" : "raw block";
    }
}

// Any area outside the three named ones, including a setting with no area, shows as "none".
const char* AreaText(unsigned area) {
    switch (area) {
        case core::kAreaDevmode: return "device mode";
        case core::kAreaPrinter: return "printer-level block";
        case core::kAreaWork: return "work block";
        default: return "none";
    }
}

// kNoOption shows as "none". Any other option shows as its number, with the keyword from the
// setting's option list appended when FindListItemById finds an item under that setting id.
std::string OptionText(std::uint16_t setting, std::uint16_t option) {
    if (option == core::kNoOption) return "none";
    std::string t = std::to_string(option);
    if (const core::OptionListItem* item = core::FindListItemById(std::int16_t(setting), option))
        t += std::string(" ") + item->keyword;
    return t;
}

// Reads the argument as a table number when ParseTableNumber gives a positive value and as a name
// when it gives -1. A result of 0 falls through both branches, so "0" is reported as an unknown
// setting. The function prints the descriptor's fields and then each block of its value map.
int ShowSetting(const std::string& what) {
    const core::StaticSettingDescriptor* d = nullptr;
    long n = ParseTableNumber(what);
    if (n > 0) {
        d = core::FindStaticSetting(std::uint16_t(n));
        if (d != nullptr && d->id != std::uint64_t(n)) d = nullptr;  // positions 1601-2042 are not ids
    } else if (n < 0) {
        d = core::FindStaticSettingByName(Widen(what).c_str());
    }
    if (d == nullptr) return host::Fail("setting show: unknown setting '" + what + "'");

    const unsigned code = core::SettingTypeOf(d->typeWord);
    const unsigned area = core::SettingAreaOf(d->typeWord);
    std::printf("setting %u %s\n", unsigned(d->id), d->name ? Narrow(d->name).c_str() : "(no name)");
    std::printf("  type        %u (%s)", code, TypeText(code));
    // The bit index is the type code's distance from kTypeFirstBit, so the first bit type shows as
    // bit 0.
    if (core::IsBitType(code)) std::printf(", bit %u", code - core::kTypeFirstBit);
    std::printf(", size %u\n", core::SettingSizeOf(d->typeWord));
    std::printf("  area        %u (%s), offset %u\n", area, AreaText(area), unsigned(d->offset));
    std::printf("  symbol      %s\n", SymbolText(unsigned(d->symbol)).c_str());
    std::printf("  store kind  %u\n", unsigned(d->storeKind));
    std::printf("  section     %s\n", Narrow(d->section).c_str());
    std::printf("  value name  %s\n", Narrow(d->valueName).c_str());
    std::printf("  text unit   %u\n", unsigned(d->textUnitKind));
    std::string groups;
    if (d->flags & core::kFlagPresetGroup) groups += " preset";
    if (d->flags & core::kFlagQualityGroup) groups += " quality";
    if (d->flags & core::kFlagStampGroup) groups += " stamp";
    // Each group word carries its own leading space, so " -" keeps the column aligned when the
    // setting is in no group.
    std::printf("  groups     %s\n", groups.empty() ? " -" : groups.c_str());
    // Without a map, the option value and the stored value are the same number, so there are no
    // entries to list and the function returns here.
    if (d->valueMap == nullptr) {
        std::printf("  value map   none (option value = stored value)\n");
        return 0;
    }
    const std::uint16_t id = std::uint16_t(d->id);
    // For these four ids, the value map holds two blocks one after the other. Every other
    // setting's map has only one block.
    const bool twoBlocks = id == 92 || id == 94 || id == 120 || id == 121;
    const core::ValueMapEntry* e = d->valueMap;
    for (int block = 0; block < (twoBlocks ? 2 : 1); ++block) {
        int count = 0;
        while (e[count].option != 0) ++count;
        std::printf("  value map%s (%d entries)\n", block ? ", second block" : "", count);
        for (int i = 0; i < count; ++i)
            std::printf("    %u -> %s\n", unsigned(e[i].stored), OptionText(id, e[i].option).c_str());
        // Steps past the block's entries and its terminating entry, so a second block starts at
        // the next entry.
        e += count + 1;
    }
    return 0;
}

// "check" and the file verbs "save", "load" and "copy" receive the whole argument set and do their
// own checking. Only "show" is handled here, and it needs exactly one operand after the verb. An
// empty or unknown verb gets the usage text.
int RunSetting(const host::Args& args) {
    auto pos = args.Positional({"--section", "--set", "--module"});
    if (pos.empty()) return host::FailUsage("setting");
    const std::string& verb = pos[0];
    if (verb == "check") return host::RunSettingCheck(args);
    if (verb == "save" || verb == "load" || verb == "copy") return host::RunSettingFile(args);
    if (verb != "show") return host::FailUsage("setting", verb);
    if (pos.size() != 2) return host::FailUsage("setting", "show");
    return ShowSetting(pos[1]);
}

}  // namespace

// The final list pairs each verb with its option string: "save" takes --section and --set, "load"
// takes --section and --module, and the other verbs take none.
VDLX_COMMAND("setting", "show and check a setting; save a printer's settings into a settings file and load them",
             "usage: vdlx setting show ID|NAME\n"
             "           id, name, type and size, area and offset, symbol, store kind, section and\n"
             "           value name, groups, value map\n"
             "       vdlx setting check PRINTER NAME|ID VALUE|KEYWORD\n"
             "           checks VALUE (a stored value, decimal or 0x hexadecimal, or an option\n"
             "           keyword) of the setting against the printer's model and shows what the\n"
             "           repair of a refused value makes of it\n"
             "       vdlx setting save PRINTER FILE [--section NAME] [--set NAME=VALUE]...\n"
             "           writes the settings of a context of the printer (open mode 0) as one\n"
             "           section of the settings file FILE (a path on a drive of the machine,\n"
             "           e.g. C:\\Users\\user\\my.rst); the section is the driver name unless\n"
             "           --section names another; every other section of FILE is kept.\n"
             "           --set changes a setting (by its key name) before the save, through the\n"
             "           printer's rules: a change they undo is refused\n"
             "       vdlx setting load PRINTER FILE [--section NAME]\n"
             "           reads that section into a context of the printer and reports the load\n"
             "           status (loaded, header mismatch, cannot be loaded, locked difference)\n"
             "           and every setting the load changed (before -> after)\n"
             "           without --section, save and load work on the whole settings file: the\n"
             "           save writes the driver-name section and, as the settings-file dialog\n"
             "           does, the preset settings into [VDLXRsdSection] of the printer-settings\n"
             "           text Quistal.txt of the data directory; the load reads it when it carries a\n"
             "           version (else the printer's section) and brings the printer's stamp,\n"
             "           custom sizes and device mode in line with it\n"
             "       vdlx setting load PRINTER FILE --module rendering\n"
             "           restores the whole file as the rendering module does in a print job\n"
             "       vdlx setting copy PRINTER FROM TO\n"
             "           copies the delivered preset file FROM (its language section, \"condition\",\n"
             "           \"disable\" and \"Readonly\") into the printer's section of TO\n",
             RunSetting,
             {{"show", ""}, {"check", ""}, {"save", "--section= --set="}, {"load", "--section= --module="},
              {"copy", ""}});
