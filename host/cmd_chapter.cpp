// vdlx chapter list|add|clear|limits: the chapter list of a printer as the
// cover and chapter rules keep it in the printer's data initialisation file:
// shown, merged with new chapter points (pages or page ranges entered as
// text), emptied, and the list's limits ("ChapterMax", "ChapterTrayMax").
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/chapter_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/text.h"
#include "ui64/features/chapter_entry.h"

namespace {

using host::PrinterContextHolder;
using host::Widen;

// Indexed by a record's kind: 0 copy, 1 break, 3 range. The empty entry at 2 and any kind from 4
// up are shown as "?".
const char* const kKinds[] = {"copy", "break", "", "range"};
// Indexed by a record's print value 0 to 2; other values are shown as "?".
const char* const kPrints[] = {"off", "on", "duplex"};

// A whole decimal number from lo to hi; false otherwise.
bool ParseNumber(const std::string& text, long lo, long hi, long* out) {
    // Only plain digits are taken, so signs, spaces and an empty string are refused. The six-digit
    // cap keeps stol within range; "0032" gives 32.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long n = std::stol(text);
    if (n < lo || n > hi) return false;
    *out = n;
    return true;
}

// A warning of the chapter page entry (the chapter dialog's message of that
// number) as one line of the tool.
std::string EntryMessage(core::PrinterContext* ctx, uint16_t id) {
    // Any id not listed here, including a refusal mapped to an unknown message, falls to the
    // memory message.
    switch (id) {
        case ui::kMsgChapterBadCharacter: return "a page list holds only digits, commas and hyphens";
        case ui::kMsgChapterBadRange:
            return "pages are numbers from " + std::to_string(ui::kChapterFirstPage) + " to " +
                   std::to_string(ui::kChapterLastPage) + ", separated by commas, and a range is first-last";
        case ui::kMsgChapterTooMany:
            return "more chapter points than the printer takes (ChapterMax " +
                   std::to_string(core::GetSettingValue(ctx, core::sid::wdmChapterMax)) + ")";
        case ui::kMsgChapterOverlap: return "the pages overlap a page range of the list";
        case ui::kMsgChapterCoverPage: return "a page range cannot start on page 1 while a printed front cover is selected";
        case ui::kMsgChapterTooManyTrays:
            return "the chapters would use more trays than the printer takes (ChapterTrayMax " +
                   std::to_string(core::GetSettingValue(ctx, core::sid::wdmChapterTrayMax)) + ")";
        case ui::kMsgChapterDuplexTray:
            return "a chapter printed on both sides cannot share a tray with one printed on one side";
        default: return "no memory for the merge";
    }
}

// The folder of the printer's data initialisation file, made when the
// printer's installation has not made it yet.
void EnsureDataFolder(core::PrinterContext* ctx) {
    // The path is read twice and may be null. A null path leaves folder empty, and the rfind below
    // then returns early.
    std::u16string folder = core::GetDataIniPath(ctx) ? std::u16string(core::GetDataIniPath(ctx)) : std::u16string();
    const size_t slash = folder.rfind(u'\\');
    // A backslash at index 2 or earlier, as in "C:\file", leaves only a drive root, so nothing is
    // created.
    if (slash == std::u16string::npos || slash < 3) return;
    folder.resize(slash);
    // Only the last folder level is made. Failure, including a folder that already exists, is
    // ignored.
    CreateDirectoryW(folder.c_str(), nullptr);
}

// Opens the printer's context with its chapter list loaded.
std::string OpenWithChapters(const std::string& printer, PrinterContextHolder& h) {
    std::string err = host::OpenPrinterContext(printer, 0, core::kOwnerUserInterface, h);
    if (!err.empty()) return err;
    EnsureDataFolder(h.ctx);
    // The chapter state is reset before the settings are loaded, so the load runs from that state
    // for every verb using this helper.
    h.ctx->workArea->chapterState = 0;
    core::LoadPrinterSettingsOnce(h.ctx);
    return std::string();
}

// The setting is passed through uint32_t to int32_t, so its 32 bits are shown as a signed number.
int32_t Setting(PrinterContextHolder& h, uint16_t id) { return int32_t(uint32_t(core::GetSettingValue(h.ctx, id))); }

int List(const host::Args& args) {
    auto pos = args.Positional();
    if (pos.size() != 2) return host::FailUsage("chapter", "list");
    PrinterContextHolder h;
    std::string err = OpenWithChapters(pos[1], h);
    if (!err.empty()) return host::Fail("chapter list: " + err);
    const bool json = args.Has("--json");
    std::string out;
    if (json) {
        out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"chapterMax\":" +
              std::to_string(Setting(h, core::sid::wdmChapterMax)) + ",\"chapterTrayMax\":" +
              std::to_string(Setting(h, core::sid::wdmChapterTrayMax)) + ",\"points\":[";
    } else {
        std::printf("limits       %d chapter points, %d trays\n", Setting(h, core::sid::wdmChapterMax),
                    Setting(h, core::sid::wdmChapterTrayMax));
        std::printf("chapter points: %d\n", Setting(h, core::sid::wdmChapterNum));
    }
    // Records are walked until the context returns none or a record with page 0 ends the list.
    for (int i = 0; const core::ChapterRecord* r = core::GetChapterRecord(h.ctx, i); ++i) {
        if (r->page == 0) break;
        const char* kind = r->kind < 4 && kKinds[r->kind][0] ? kKinds[r->kind] : "?";
        std::string range;
        if (r->kind == core::kChapterKindRange) {
            WCHAR text[core::kChapterRangeChars] = {};
            // At most kChapterRangeChars - 1 characters are copied, so the last slot of text stays
            // NUL and Narrow always sees a terminated string.
            for (int k = 0; k + 1 < core::kChapterRangeChars && r->range[k]; ++k) text[k] = r->range[k];
            range = host::Narrow(text);
        }
        // Break points carry no tray or print value in the output; copy and range points show
        // both.
        const bool placed = r->kind != core::kChapterKindBreak;
        const char* print = r->print < 3 ? kPrints[r->print] : "?";
        if (json) {
            // The comma before an element is decided by i, which counts from the first record, so
            // the JSON array stays well formed.
            out += std::string(i ? "," : "") + "{\"page\":" + std::to_string(r->page) +
                   ",\"kind\":" + host::JsonString(kind);
            if (r->kind == core::kChapterKindRange) out += ",\"range\":" + host::JsonString(range);
            if (placed) out += ",\"tray\":" + std::to_string(r->tray) + ",\"print\":" + host::JsonString(print);
            out += "}";
            continue;
        }
        std::string line = "  page " + std::to_string(r->page) + ": " + kind;
        if (r->kind == core::kChapterKindRange) line.append(" ").append(range);
        if (placed) line += ", tray " + std::to_string(r->tray) + ", print " + print;
        std::printf("%s\n", line.c_str());
    }
    if (json) std::printf("%s]}\n", out.c_str());
    return 0;
}

int Add(const host::Args& args) {
    // The option names are passed so their values are not counted as positional words. That leaves
    // "add", PRINTER and PAGES.
    auto pos = args.Positional({"--kind", "--tray", "--print"});
    if (pos.size() != 3) return host::FailUsage("chapter", "add");
    // Defaults when an option is left out: a copy point, tray 0, printing on.
    long kind = core::kChapterKindCopy, tray = 0, print = 1;
    if (args.Has("--kind")) {
        const std::string k = args.Option("--kind");
        // The numbers match the kKinds positions: copy 0, break 1, range 3.
        kind = k == "copy" ? 0 : k == "break" ? 1 : k == "range" ? 3 : -1;
        if (kind < 0) return host::Fail("chapter add: --kind must be copy, break or range, not '" + k + "'");
    }
    if (args.Has("--tray") && !ParseNumber(args.Option("--tray"), 0, 32767, &tray))
        return host::Fail("chapter add: --tray must be a paper-source number from 0 to 32767, not '" +
                          args.Option("--tray") + "'");
    if (args.Has("--print")) {
        const std::string p = args.Option("--print");
        print = p == "off" ? 0 : p == "on" ? 1 : p == "duplex" ? 2 : -1;
        if (print < 0) return host::Fail("chapter add: --print must be off, on or duplex, not '" + p + "'");
    }
    const std::u16string typed = Widen(pos[2]);
    // The length is checked before the printer is opened, so an overlong list fails without
    // touching the machine.
    if (typed.size() > size_t(ui::kChapterTextChars))
        return host::Fail("chapter add: the page list has more than " + std::to_string(ui::kChapterTextChars) +
                          " characters");

    PrinterContextHolder h;
    std::string err = OpenWithChapters(pos[1], h);
    if (!err.empty()) return host::Fail("chapter add: " + err);
    const int capacity = core::GetChapterCapacity(h.ctx);
    if (capacity == 0)
        return host::Fail("chapter add: the printer allows no chapter points (ChapterMax is 0; set it with vdlx "
                          "chapter limits)");
    // The page list is read as the chapter dialog reads what the user types
    // into it: the same parse, the same warnings.
    std::vector<WCHAR> text(size_t(ui::kChapterTextChars) + 1, 0);
    for (size_t k = 0; k < typed.size(); ++k) text[k] = WCHAR(typed[k]);
    auto values = std::make_unique<ui::ChapterPageValues>();
    // The parser's limit is the option value of ChapterMax, while EntryMessage reports the setting
    // value of the same id.
    const int32_t limit = int32_t(uint32_t(core::GetSettingOptionValue(h.ctx, core::sid::wdmChapterMax)));
    if (const uint16_t warning = ui::ParseChapterPageText(text.data(), int(kind), limit, values.get()))
        return host::Fail("chapter add: '" + pos[2] + "': " + EntryMessage(h.ctx, warning));
    // A parse with no warning can still yield no pages, for example an input of only commas, and
    // that adds nothing.
    if (values->count == 0) return host::Fail("chapter add: the page list '" + pos[2] + "' names no page");
    // The list is read, merged and written back as one change under the
    // settings-file lock, so points added by other processes meanwhile stay.
    int before = 0;
    core::ChapterRefusal why = core::kChapterAccepted;
    // before receives the count of points before the merge. why receives the reason when the merge
    // is refused.
    const int answer = core::AddStoredChapterPoints(h.ctx, values->values, values->ranges, uint8_t(kind), int16_t(tray),
                                                    uint8_t(print), &before, &why);
    // An answer of 1 means the new points were refused and nothing was written; any other nonzero
    // answer means the file could not be written.
    if (answer == 1) {
        // The dialog says "overlap" for both; the tool says what the new
        // points overlap.
        const std::string reason = why == core::kChapterRefusedAroundPoint
                                       ? "the page range holds a copy or break point of the list"
                                       : EntryMessage(h.ctx, ui::ChapterRefusalMessage(why));
        return host::Fail("chapter add: refused: " + reason + "; the list is unchanged");
    }
    if (answer != 0) return host::Fail("chapter add: cannot write " + host::ShownPath(host::Narrow(core::GetDataIniPath(h.ctx))));
    // The new count is read back from the context after the merge, so the line shows the stored
    // change, for example "2 -> 5".
    std::printf("chapter points: %d -> %d\n", before, Setting(h, core::sid::wdmChapterNum));
    return 0;
}

int Clear(const host::Args& args) {
    auto pos = args.Positional();
    if (pos.size() != 2) return host::FailUsage("chapter", "clear");
    PrinterContextHolder h;
    std::string err = OpenWithChapters(pos[1], h);
    if (!err.empty()) return host::Fail("chapter clear: " + err);
    int before = 0;
    // before receives the number of points that were removed, and is printed as the old count.
    if (core::ClearStoredChapterList(h.ctx, &before) != 0)
        return host::Fail("chapter clear: cannot write " + host::ShownPath(host::Narrow(core::GetDataIniPath(h.ctx))));
    std::printf("chapter points: %d -> 0\n", before);
    return 0;
}

int Limits(const host::Args& args) {
    auto pos = args.Positional();
    if (pos.size() != 4) return host::FailUsage("chapter", "limits");
    long max = 0, trays = 0;
    // The typed words are checked as numbers here, but it is pos[2] and pos[3] as typed that get
    // written, so "007" is stored as "007".
    if (!ParseNumber(pos[2], 0, core::kChapterMaxLimit, &max))
        return host::Fail("chapter limits: MAX must be a number from 0 to " + std::to_string(core::kChapterMaxLimit) +
                          ", not '" + pos[2] + "'");
    if (!ParseNumber(pos[3], 0, 32, &trays))
        return host::Fail("chapter limits: TRAYMAX must be a number from 0 to 32, not '" + pos[3] + "'");
    PrinterContextHolder h;
    std::string err = host::OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h);
    if (!err.empty()) return host::Fail("chapter limits: " + err);
    EnsureDataFolder(h.ctx);
    const WCHAR* section = core::GetPrinterSection(h.ctx);
    const WCHAR* ini = core::GetDataIniPath(h.ctx);
    // Both limits as one change of the data initialisation file.
    core::SettingsFilesLockScope lock(h.ctx);
    // If the first write fails the second is not tried, and the same error names the file.
    if (!core::IniWriteString(section, TEXT("ChapterMax"), Widen(pos[2]).c_str(), ini) ||
        !core::IniWriteString(section, TEXT("ChapterTrayMax"), Widen(pos[3]).c_str(), ini))
        return host::Fail("chapter limits: cannot write " + host::ShownPath(host::Narrow(ini)));
    std::printf("limits       %ld chapter points, %ld trays\n", max, trays);
    return 0;
}

int Run(const host::Args& args) {
    // The first word must be the verb; a command that starts with an option gets the general
    // usage.
    if (args.words.empty() || args.words[0].rfind("--", 0) == 0) return host::FailUsage("chapter");
    const std::string verb = args.words[0];
    // The verb is checked before UseMachine, so a wrong verb never selects a machine.
    if (verb != "list" && verb != "add" && verb != "clear" && verb != "limits") return host::FailUsage("chapter", verb);
    if (!host::UseMachine(args)) return 1;
    if (verb == "list") return List(args);
    if (verb == "add") return Add(args);
    if (verb == "clear") return Clear(args);
    return Limits(args);
}

}  // namespace

// Registers the command. Each verb is paired with the options it accepts; "add" takes values for
// all three of its options.
VDLX_COMMAND("chapter", "the chapter list of a printer: list, add chapter points, clear, set its limits",
             "usage: vdlx chapter list PRINTER [--json]\n"
             "       vdlx chapter add PRINTER PAGES [--kind copy|break|range] [--tray N] [--print off|on|duplex]\n"
             "           PAGES: as the chapter dialog takes them: pages and page ranges \"3,7,10-12\"\n"
             "           (a range adds each of its pages, or with --kind range is one range point)\n"
             "       vdlx chapter clear PRINTER\n"
             "       vdlx chapter limits PRINTER MAX TRAYMAX   (\"ChapterMax\" and \"ChapterTrayMax\")\n",
             Run,
             {{"list", "--json"}, {"add", "--kind= --tray= --print="}, {"clear", ""}, {"limits", ""}});
