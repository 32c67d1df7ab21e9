// vdlx customsize: the user's custom paper sizes of the printer, kept in its
// data initialisation file: listed, added and deleted.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/persist/preset_install.h"
#include "common/persist/section_transfer.h"
#include "common/persist/setting_ini.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/rules/capability_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/setting_values.h"
#include "host/text.h"
#include "host/user_lists_cli.h"

namespace {

using host::EnsureListFolder;
using host::LacksPrinter;
using host::ListFileError;
using host::MissingPrinter;
using host::Narrow;
using host::PrinterContextHolder;
using host::Widen;
namespace sid = core::sid;

std::string Decimals(int64_t value, int places) {
    const int64_t scale = places == 1 ? 10 : 100;
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%0*lld", static_cast<long long>(value / scale), places,
                  static_cast<long long>(value % scale));
    return text;
}

// A length of the unit (mm with one decimal, inch with two) in tenths of a
// millimetre or hundredths of an inch; -1 when it is not such a number.
int64_t ParseLength(const std::string& text, int places) {
    int64_t whole = 0, fraction = 0;
    int digits = 0, fractionDigits = 0;
    bool point = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return -1;
        if (point) {
            if (++fractionDigits > places) return -1;
            fraction = fraction * 10 + (c - '0');
        } else {
            if (++digits > 6) return -1;
            whole = whole * 10 + (c - '0');
        }
    }
    if (digits == 0 && fractionDigits == 0) return -1;
    for (int i = fractionDigits; i < places; ++i) fraction *= 10;
    return whole * (places == 1 ? 10 : 100) + fraction;
}

// A stored length of a custom size (1200-dpi dots of setting id, the width
// or the length) as the list shows it in unit kind 1 (0.1 mm) or 2 (0.01
// inch): the shortest length of the unit that gives the stored dot count,
// as the custom-size dialog shows it. The model's limits in a unit are
// rounded inward, so a size at a limit can lie beyond them by less than a
// step of the unit (305.0 mm is 14408 dots, 12.01 inch, where 12.00 is the
// widest an inch length may be): a length within the limits in dots is
// shown within the limits of the unit, the length `add` takes for it.
int64_t ListedLength(core::PrinterContext* ctx, uint16_t id, int kind, int32_t dots) {
    const uint32_t stored = uint32_t(dots < 0 ? 0 : dots);
    int64_t length = int64_t(core::DotsToLength(kind, stored, 1200));
    const bool width = id == sid::wdmFreeSizeWidth;
    const int64_t minDots = core::DefaultNumber(ctx, width ? core::kDefMinCustomWidth : core::kDefMinCustomLength);
    const int64_t maxDots = core::DefaultNumber(ctx, width ? core::kDefMaxCustomWidth : core::kDefMaxCustomLength);
    int32_t lo = 0, hi = 0;
    if (maxDots > 0 && stored >= minDots && stored <= maxDots &&
        core::GetCustomSizeLimitsInUnit(ctx, id, kind, &lo, &hi) && lo <= hi)
        length = std::clamp<int64_t>(length, lo, hi);
    return length;
}

// The refusal of a verb on a printer whose paper list names no custom slot
// (core::OffersCustomSlots). The entries of the data file are the machine's,
// shared by every printer of it: there they are another printer's sizes.
int NoSizes(const std::string& verb, const std::string& printer) {
    return host::Fail(verb + ": printer '" + printer + "' offers no custom sizes (its paper list has none)");
}

int CustomSizeList(const host::Args& args, const std::vector<std::string>& pos) {
    std::string err;
    if (pos.size() > 2) return host::UsageFault("customsize list: unexpected argument '" + pos[2] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = host::OpenUserLists(pos, "customsize list", h);
    if (!err.empty()) return host::Fail(err);
    core::LoadFreeSizeSlots(h.ctx);
    std::vector<int> used;
    // The user's sizes: an empty entry (no name) is free for the next one. A
    // printer whose paper list names no custom slot has none: the entries of
    // the data file are another printer's there.
    const bool offered = core::OffersCustomSlots(h.ctx);
    for (int n = 0; offered && n < core::kUserFreeSizeCount; ++n)
        if (core::IsFreeSizeEntryNamed(h.ctx, n)) used.push_back(n);
    const bool json = args.Has("--json");
    std::string out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"entries\":" +
                      std::to_string(offered ? core::kUserFreeSizeCount : 0) + ",\"sizes\":[";
    if (!json && !offered) std::printf("custom sizes of %s: none (the printer offers no custom sizes)\n", pos[1].c_str());
    else if (!json) std::printf("custom sizes of %s: %zu of %d\n", pos[1].c_str(), used.size(), core::kUserFreeSizeCount);
    for (int n : used) {
        const core::FreeSizeSlot& s = h.ctx->workArea->freeSizeSlots[n];
        char name[65] = {};
        std::memcpy(name, s.userName, 64);
        auto width = [&](int kind) { return ListedLength(h.ctx, sid::wdmFreeSizeWidth, kind, s.width); };
        auto length = [&](int kind) { return ListedLength(h.ctx, sid::wdmFreeSizeLength, kind, s.length); };
        const unsigned paper = unsigned(core::PaperIdOfFreeSizeSlot(n, core::GetFreeSizeSlotTableCount(h.ctx), h.ctx));
        if (json) {
            // Lengths as JSON numbers: the same decimals as the text.
            out += std::string(out.back() == '[' ? "" : ",") + "{\"entry\":" + std::to_string(n) +
                   ",\"name\":" + host::JsonString(host::AnsiToUtf8(name)) + ",\"widthMm\":" +
                   Decimals(width(1), 1) + ",\"lengthMm\":" + Decimals(length(1), 1) +
                   ",\"widthInch\":" + Decimals(width(2), 2) + ",\"lengthInch\":" + Decimals(length(2), 2) +
                   ",\"paper\":" + std::to_string(paper) + "}";
            continue;
        }
        std::printf("  %-3d %-24s %s x %s mm (%s x %s in)  paper %u\n", n, host::AnsiToUtf8(name).c_str(),
                    Decimals(width(1), 1).c_str(), Decimals(length(1), 1).c_str(), Decimals(width(2), 2).c_str(),
                    Decimals(length(2), 2).c_str(), paper);
    }
    if (json) std::printf("%s]}\n", out.c_str());
    return 0;
}

int CustomSizeAdd(const host::Args& args, const std::vector<std::string>& pos) {
    std::string err;
    if (pos.size() < 3) return host::UsageFault("customsize add: missing size name");
    if (pos.size() < 5) return host::UsageFault("customsize add: needs NAME WIDTH LENGTH");
    if (pos.size() > 5) return host::UsageFault("customsize add: unexpected argument '" + pos[5] + "'");
    const std::string unit = args.Has("--unit") ? args.Option("--unit") : "mm";
    if (err.empty() && unit != "mm" && unit != "inch") err = "customsize add: --unit is mm or inch, not '" + unit + "'";
    PrinterContextHolder h;
    if (err.empty()) err = host::OpenUserLists(pos, "customsize add", h);
    if (!err.empty()) return host::Fail(err);
    // A size the paper list cannot name would be a paper no road takes.
    if (!core::OffersCustomSlots(h.ctx)) return NoSizes("customsize add", pos[1]);
    EnsureListFolder(h.ctx);
    const std::u16string name = Widen(pos[2]);
    err = host::ListNameText("a size name", pos[2]);
    if (!err.empty()) return host::Fail("customsize add: " + err);
    // The name as the name setting keeps it: no longer than that, so it is
    // never cut and always found again by the name it was added with.
    const int limit = core::GetFreeSizeNameLimit(h.ctx);
    if (limit <= 0) return host::Fail("customsize add: the model has no custom sizes");
    std::vector<char> narrow(name.size() * 4 + 2, '\0');
    core::WideToAnsi(narrow.data(), name.c_str(), int(narrow.size()));
    if (name.empty() || std::strlen(narrow.data()) > size_t(limit))
        return host::Fail("customsize add: a size name has 1 to " + std::to_string(limit) + " characters");
    const int kind = unit == "mm" ? 1 : 2, places = unit == "mm" ? 1 : 2;
    int64_t lengths[2];
    const char* what[2] = {"width", "length"};
    const uint16_t ids[2] = {sid::wdmFreeSizeWidth, sid::wdmFreeSizeLength};
    for (int i = 0; i < 2; ++i) {
        lengths[i] = ParseLength(pos[size_t(3 + i)], places);
        if (lengths[i] < 0)
            return host::Fail("customsize add: " + std::string(what[i]) + " '" + pos[size_t(3 + i)] + "' is not a length in " +
                              unit + " (at most " + std::to_string(places) + " decimal" + (places > 1 ? "s" : "") + ")");
        int32_t lo = 0, hi = 0;
        if (core::GetCustomSizeLimitsInUnit(h.ctx, ids[i], kind, &lo, &hi) && hi > 0 &&
            (lengths[i] < lo || lengths[i] > hi))
            return host::Fail("customsize add: " + std::string(what[i]) + " " + pos[size_t(3 + i)] + " " + unit +
                              " is outside " + Decimals(lo, places) + "-" + Decimals(hi, places) + " " + unit);
    }
    // The name check, the free entry and the write are one change of the
    // list, made whole by the core under the settings-file lock.
    int slot = -1;
    switch (core::AddFreeSizeEntry(h.ctx, name.c_str(), core::LengthToDots(kind, uint32_t(lengths[0]), 1200),
                                   core::LengthToDots(kind, uint32_t(lengths[1]), 1200), &slot)) {
        case core::kListChangeDone: break;
        case core::kListChangeExists:
            return host::Fail("customsize add: printer '" + pos[1] + "' already has a custom size named '" + pos[2] + "'");
        case core::kListChangeFull:
            return host::Fail("customsize add: the custom size list is full (" + std::to_string(core::kUserFreeSizeCount) +
                              " sizes); delete one first");
        case core::kListChangeBadText:
            return host::Fail("customsize add: a size name must not begin or end with a space");
        default:
            if (!core::FindContextSetting(h.ctx, sid::wdmFreeSizeName))
                return host::Fail("customsize add: the model has no custom sizes");
            return host::Fail("customsize add: cannot write " + host::ShownPath(Narrow(core::GetDataIniPath(h.ctx))));
    }
    std::printf("added        custom size '%s' %s x %s %s as entry %d (paper %u)\n", pos[2].c_str(), pos[3].c_str(),
                pos[4].c_str(), unit.c_str(), slot,
                unsigned(core::PaperIdOfFreeSizeSlot(slot, core::GetFreeSizeSlotTableCount(h.ctx), h.ctx)));
    return 0;
}

int CustomSizeDelete(const std::vector<std::string>& pos) {
    std::string err;
    if (pos.size() == 2) return host::UsageFault("customsize delete: missing size name");
    if (pos.size() > 3) return host::UsageFault("customsize delete: unexpected argument '" + pos[3] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = host::OpenUserLists(pos, "customsize delete", h);
    if (!err.empty()) return host::Fail(err);
    // The entries such a printer would find are another printer's.
    if (!core::OffersCustomSlots(h.ctx)) return NoSizes("customsize delete", pos[1]);
    int n = -1;
    switch (core::DeleteFreeSizeEntry(h.ctx, Widen(pos[2]).c_str(), &n)) {
        case core::kListChangeDone: break;
        case core::kListChangeNotFound:
            return host::Fail("customsize delete: printer '" + pos[1] + "' has no custom size named '" + pos[2] + "'");
        default: return host::Fail("customsize delete: cannot write " + host::ShownPath(Narrow(core::GetDataIniPath(h.ctx))));
    }
    std::printf("deleted      custom size '%s' (entry %d)\n", pos[2].c_str(), n);
    return 0;
}

int RunCustomSize(const host::Args& args) {
    const std::vector<std::string> pos = args.Positional({"--unit"});
    if (pos.empty()) return host::FailUsage("customsize");
    if (LacksPrinter(pos, {"list", "add", "delete"})) return MissingPrinter("customsize", pos);
    if (pos[0] == "list") return CustomSizeList(args, pos);
    if (pos[0] == "add") return CustomSizeAdd(args, pos);
    if (pos[0] == "delete") return CustomSizeDelete(pos);
    return host::FailUsage("customsize", pos[0]);
}

}  // namespace

VDLX_COMMAND("customsize", "list, add and delete a printer's custom paper sizes",
             "usage: vdlx customsize list PRINTER [--json]\n"
             "           the user's custom paper sizes: entry, name, size in mm and inch (each\n"
             "           length one that add takes in that unit), paper id\n"
             "       vdlx customsize add PRINTER NAME WIDTH LENGTH [--unit mm|inch]\n"
             "           adds a custom size in the first free of the 10 entries (one without a\n"
             "           name); WIDTH and LENGTH in mm (one decimal, the default) or inch (two\n"
             "           decimals), within the model's custom-size limits\n"
             "       vdlx customsize delete PRINTER NAME\n"
             "           removes the custom size of that name: its entry stays, empty (no name,\n"
             "           210 x 297 mm), free for the next size\n"
             "       A printer whose paper list names no custom slot has none: list says so,\n"
             "       add and delete refuse.\n",
             RunCustomSize,
             {{"list", "--json"}, {"add", "--unit="}, {"delete", ""}});
