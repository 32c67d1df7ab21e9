// vdlx chapter list|add|clear|limits: the chapter list of a printer as the
// cover and chapter rules keep it in the printer's data initialisation file:
// shown, merged with new chapter points (pages or page ranges entered as
// text), emptied, and the list's limits ("ChapterMax", "ChapterTrayMax").
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/context/context.h"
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

namespace {

using host::PrinterContextHolder;
using host::Widen;

const char kUsage[] =
    "chapter: usage: vdlx chapter list PRINTER | vdlx chapter add PRINTER PAGES [--kind copy|break|range] "
    "[--tray N] [--print off|on|duplex] | vdlx chapter clear PRINTER | vdlx chapter limits PRINTER MAX TRAYMAX";

const char* const kKinds[] = {"copy", "break", "", "range"};
const char* const kPrints[] = {"off", "on", "duplex"};

// A whole decimal number from lo to hi; false otherwise.
bool ParseNumber(const std::string& text, long lo, long hi, long* out) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long n = std::stol(text);
    if (n < lo || n > hi) return false;
    *out = n;
    return true;
}

// One chapter point entered as text: its first page and, for a range, the
// range text.
struct EnteredPoint {
    uint32_t page;
    std::string range;
};

// "3,5,9" (pages) or, for a range, "4-8,12-15" (a single page N stands for
// N-N). "" when valid, else the error text.
std::string ParsePages(const std::string& text, bool ranges, std::vector<EnteredPoint>* out) {
    if (text.empty()) return "the page list is empty";
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = text.find(',', at);
        const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (item.empty()) return "the page list '" + text + "' has an empty entry";
        const size_t dash = item.find('-');
        long first = 0, last = 0;
        const std::string a = item.substr(0, dash);
        if (!ParseNumber(a, 1, core::kChapterPageLimit, &first))
            return "'" + (a.empty() ? item : a) + "' is not a page number from 1 to " +
                   std::to_string(core::kChapterPageLimit);
        if (dash == std::string::npos) {
            out->push_back({uint32_t(first), ranges ? item : std::string()});
            continue;
        }
        if (!ranges) return "'" + item + "' is a page range; ranges are for --kind range";
        const std::string b = item.substr(dash + 1);
        if (!ParseNumber(b, 1, core::kChapterPageLimit, &last))
            return "'" + b + "' is not a page number from 1 to " + std::to_string(core::kChapterPageLimit);
        if (last < first) return "the range '" + item + "' ends before it starts";
        out->push_back({uint32_t(first), item});
    }
    std::stable_sort(out->begin(), out->end(), [](const EnteredPoint& x, const EnteredPoint& y) { return x.page < y.page; });
    for (size_t i = 1; i < out->size(); ++i)
        if ((*out)[i].page == (*out)[i - 1].page)
            return "page " + std::to_string((*out)[i].page) + " is given twice";
    return std::string();
}

// The folder of the printer's data initialisation file, made when the
// printer's installation has not made it yet.
void EnsureDataFolder(core::PrinterContext* ctx) {
    std::u16string folder = core::GetDataIniPath(ctx) ? std::u16string(core::GetDataIniPath(ctx)) : std::u16string();
    const size_t slash = folder.rfind(u'\\');
    if (slash == std::u16string::npos || slash < 3) return;
    folder.resize(slash);
    CreateDirectoryW(folder.c_str(), nullptr);
}

// Opens the printer's context with its chapter list loaded.
std::string OpenWithChapters(const std::string& printer, PrinterContextHolder& h) {
    std::string err = host::OpenPrinterContext(printer, 0, core::kOwnerUserInterface, h);
    if (!err.empty()) return err;
    EnsureDataFolder(h.ctx);
    h.ctx->workArea->chapterState = 0;
    core::LoadPrinterSettingsOnce(h.ctx);
    return std::string();
}

int32_t Setting(PrinterContextHolder& h, uint16_t id) { return int32_t(uint32_t(core::GetSettingValue(h.ctx, id))); }

int List(const host::Args& args) {
    auto pos = args.Positional();
    if (pos.size() != 2) return host::Fail(kUsage);
    PrinterContextHolder h;
    std::string err = OpenWithChapters(pos[1], h);
    if (!err.empty()) return host::Fail("chapter list: " + err);
    std::printf("limits       %d chapter points, %d trays\n", Setting(h, core::sid::wdmChapterMax),
                Setting(h, core::sid::wdmChapterTrayMax));
    std::printf("chapter points: %d\n", Setting(h, core::sid::wdmChapterNum));
    for (int i = 0; const core::ChapterRecord* r = core::GetChapterRecord(h.ctx, i); ++i) {
        if (r->page == 0) break;
        const char* kind = r->kind < 4 && kKinds[r->kind][0] ? kKinds[r->kind] : "?";
        std::string line = "  page " + std::to_string(r->page) + ": " + kind;
        if (r->kind == core::kChapterKindRange) {
            WCHAR range[core::kChapterRangeChars] = {};
            for (int k = 0; k + 1 < core::kChapterRangeChars && r->range[k]; ++k) range[k] = r->range[k];
            line.append(" ").append(host::Narrow(range));
        }
        if (r->kind != core::kChapterKindBreak)
            line += ", tray " + std::to_string(r->tray) + ", print " + (r->print < 3 ? kPrints[r->print] : "?");
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

int Add(const host::Args& args) {
    auto pos = args.Positional({"--kind", "--tray", "--print"});
    if (pos.size() != 3) return host::Fail(kUsage);
    long kind = core::kChapterKindCopy, tray = 0, print = 1;
    if (args.Has("--kind")) {
        const std::string k = args.Option("--kind");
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
    std::vector<EnteredPoint> points;
    std::string err = ParsePages(pos[2], kind == core::kChapterKindRange, &points);
    if (!err.empty()) return host::Fail("chapter add: " + err);

    PrinterContextHolder h;
    err = OpenWithChapters(pos[1], h);
    if (!err.empty()) return host::Fail("chapter add: " + err);
    const int capacity = core::GetChapterCapacity(h.ctx);
    if (capacity == 0)
        return host::Fail("chapter add: the printer allows no chapter points (ChapterMax is 0; set it with vdlx "
                          "chapter limits)");
    std::vector<uint32_t> pages;
    std::vector<std::array<WCHAR, core::kChapterRangeChars>> ranges;
    for (const EnteredPoint& p : points) {
        pages.push_back(p.page);
        std::array<WCHAR, core::kChapterRangeChars> text{};
        const std::u16string wide = Widen(p.range);
        for (size_t k = 0; k < wide.size() && k + 1 < text.size(); ++k) text[k] = WCHAR(wide[k]);
        ranges.push_back(text);
    }
    pages.push_back(0);
    ranges.push_back({});
    // The list is read, merged and written back as one change under the
    // settings-file lock, so points added by other processes meanwhile stay.
    int before = 0;
    const int answer = core::AddStoredChapterPoints(
        h.ctx, pages.data(), reinterpret_cast<const WCHAR(*)[core::kChapterRangeChars]>(ranges.data()), uint8_t(kind),
        int16_t(tray), uint8_t(print), &before);
    if (answer == 1) {
        const int max = core::GetChapterCapacity(h.ctx);
        std::string why = "the points conflict with the list (a range overlapping another, a range at page 1 under a "
                          "printed cover, more than " + std::to_string(Setting(h, core::sid::wdmChapterTrayMax)) +
                          " trays, or duplex on the tray of a printed point)";
        if (before + int(points.size()) > max)
            why = "the list would exceed its " + std::to_string(max) + " chapter points (ChapterMax)";
        return host::Fail("chapter add: refused: " + why + "; the list is unchanged");
    }
    if (answer != 0) return host::Fail("chapter add: cannot write " + host::Narrow(core::GetDataIniPath(h.ctx)));
    std::printf("chapter points: %d -> %d\n", before, Setting(h, core::sid::wdmChapterNum));
    return 0;
}

int Clear(const host::Args& args) {
    auto pos = args.Positional();
    if (pos.size() != 2) return host::Fail(kUsage);
    PrinterContextHolder h;
    std::string err = OpenWithChapters(pos[1], h);
    if (!err.empty()) return host::Fail("chapter clear: " + err);
    int before = 0;
    if (core::ClearStoredChapterList(h.ctx, &before) != 0)
        return host::Fail("chapter clear: cannot write " + host::Narrow(core::GetDataIniPath(h.ctx)));
    std::printf("chapter points: %d -> 0\n", before);
    return 0;
}

int Limits(const host::Args& args) {
    auto pos = args.Positional();
    if (pos.size() != 4) return host::Fail(kUsage);
    long max = 0, trays = 0;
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
    if (!WritePrivateProfileStringW(section, TEXT("ChapterMax"), Widen(pos[2]).c_str(), ini) ||
        !WritePrivateProfileStringW(section, TEXT("ChapterTrayMax"), Widen(pos[3]).c_str(), ini))
        return host::Fail("chapter limits: cannot write " + host::Narrow(ini));
    std::printf("limits       %ld chapter points, %ld trays\n", max, trays);
    return 0;
}

int Run(const host::Args& args) {
    if (!host::UseMachine(args)) return 1;
    const std::string verb = args.words.empty() ? std::string() : args.words[0];
    for (size_t i = 0; i < args.words.size(); ++i) {
        const std::string& w = args.words[i];
        if (w.rfind("--", 0) != 0) continue;
        if (verb != "add" || (w != "--kind" && w != "--tray" && w != "--print"))
            return host::Fail("chapter " + verb + ": unknown option '" + w + "'");
        if (i + 1 >= args.words.size()) return host::Fail("chapter add: " + w + " needs a value");
        ++i;
    }
    if (verb == "list") return List(args);
    if (verb == "add") return Add(args);
    if (verb == "clear") return Clear(args);
    if (verb == "limits") return Limits(args);
    return host::Fail(kUsage);
}

}  // namespace

VDLX_COMMAND("chapter", "the chapter list of a printer: list, add chapter points, clear, set its limits",
             "vdlx chapter list PRINTER\n"
             "vdlx chapter add PRINTER PAGES [--kind copy|break|range] [--tray N] [--print off|on|duplex]\n"
             "    PAGES: pages \"3,5,9\", or for --kind range page ranges \"4-8,12-15\"\n"
             "vdlx chapter clear PRINTER\n"
             "vdlx chapter limits PRINTER MAX TRAYMAX   (\"ChapterMax\" and \"ChapterTrayMax\")\n",
             Run);
