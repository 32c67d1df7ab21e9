// vdlx ui: what the user interface shows without its windows. "ui summary"
// prints the settings summary of one of the four dialogs that carry one, as
// the dialog's multi-line text shows it under the printer's settings; "ui
// preview" the pictures the page preview draws under them.
#include <cstdio>
#include <string>
#include <vector>

#include "common/context/strings.h"
#include "common/rules/evaluator.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_table.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/setting_values.h"
#include "host/text.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/picture_area.h"
#include "ui64/features/settings_summary.h"

namespace {

using host::PrinterContextHolder;


// Ties a --dialog word to the page id whose settings-summary line list Summary composes.
struct DialogName {
    const char* name;
    uint16_t page;
};
// The word must equal one of these four names exactly, with case counting; any other word leaves
// no list and is refused.
constexpr DialogName kDialogs[] = {
    {"presets", core::pid::kMaintenance},
    {"status", core::pid::kDialogStatus},
    {"version", core::pid::kDialogVersion2},
    {"limits", core::pid::kDialogLimitationStatus},
};

// Expects the verb and a printer as its two positional words; the --dialog value is excluded from
// them. The order matters: the dialog is resolved before any printer context is opened, and the
// resource library must load before the summary is composed.
int Summary(const host::Args& args) {
    const auto pos = args.Positional({"--dialog"});
    if (pos.size() != 2) return host::FailUsage("ui", "summary");
    const std::string dialog = args.Option("--dialog");
    if (dialog.empty()) return host::UsageFault("ui summary: --dialog is missing (presets, status, version or limits)");
    const core::SummaryLineList* list = nullptr;
    // The loop does not stop at a match; the names differ, so at most one entry sets the list.
    for (const DialogName& d : kDialogs)
        if (dialog == d.name) list = ui::SummaryLineListOfPage(d.page);
    if (!list)
        return host::Fail("ui summary: unknown dialog '" + dialog + "' (presets, status, version or limits)");
    PrinterContextHolder h;
    const std::string err = host::OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h);
    if (!err.empty()) return host::Fail("ui summary: " + err);
    if (!core::LoadResourceDll(h.ctx)) return host::Fail("ui summary: the printer's resource library cannot be loaded");
    // The buffer starts as all zeros, so the text ends in a zero terminator that the loop below
    // stops at.
    std::vector<WCHAR> text(ui::kSummaryChars, 0);
    // The third argument is true unless --single-line is given, choosing the multi-line form of
    // the summary.
    ui::ComposeSettingsSummary(h.ctx, list, !args.Has("--single-line"), text.data());
    // One line of output per line of the text.
    std::u16string lines;
    // Carriage returns are dropped, so a line break stored as "\r\n" prints as a single newline:
    // "A\r\nB" becomes "A\nB".
    for (const WCHAR* c = text.data(); *c; ++c)
        if (*c != '\r') lines += char16_t(*c);
    std::printf("%s\n", host::Narrow(lines).c_str());
    return 0;
}

// The page preview of the Basic, Layout and Finishing pages: the pictures
// its rule node lists that the printer's settings (with the assignments
// given) leave shown, bottom to top.
int Preview(const host::Args& args) {
    // Positional words leave out the values of --set; exactly the verb and the printer must
    // remain.
    const auto pos = args.Positional({"--set"});
    if (pos.size() != 2) return host::FailUsage("ui", "preview");
    PrinterContextHolder h;
    const std::string err = host::OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h);
    if (!err.empty()) return host::Fail("ui preview: " + err);
    std::vector<std::string> assignments;
    // Every word following a "--set" is taken, in order; a "--set" that is the last word has no
    // value and is ignored by the i + 1 bound.
    for (size_t i = 0; i + 1 < args.words.size(); ++i)
        if (args.words[i] == "--set") assignments.push_back(args.words[i + 1]);
    // The assignments change the context before the preview node is read, so the pictures shown
    // follow the changed settings.
    const std::string problem = host::ApplySettingAssignments(h.ctx, assignments);
    if (!problem.empty()) return host::Fail("ui preview: " + problem);
    // The preview control is found on the Basic page of the module's page table; the lookups take
    // non-const tables, hence the casts. Its symbol then leads to the model's feature node.
    const core::ControlDescriptor* preview = core::FindControl(
        const_cast<core::PageTable*>(&core::kModulePageTable),
        core::FindPage(const_cast<core::PageTable*>(&core::kModulePageTable), int16_t(core::pid::kBasic)),
        int16_t(core::cid::kBasicPagePreview));
    const core::FeatureNode* node = preview ? core::FindFeatureBySymbol(int16_t(preview->symbol), h.ctx) : nullptr;
    if (!node) return host::Fail("ui preview: the printer's model has no page preview");
    std::vector<std::string> lines;
    // Options not shown under the current settings are left out of the list; each listed line
    // starts with the option's value.
    ui::choice::ForEachOption(h.ctx, node, [&](const ui::choice::ChoiceOption& o) {
        if (!o.shown) return true;
        std::string line = "  " + std::to_string(o.value);
        const core::OptionListItem* item = core::FindListItemById(0, o.value);
        // The keyword is added only when the list item with that id belongs to the preview's own
        // symbol, so an id that another symbol's list shares does not lend its keyword.
        if (item && item->symbol == node->symbol && item->keyword) line += std::string(" ") + item->keyword;
        int w = 0, hgt = 0;
        // When GetPagePreviewSize succeeds for the value, its width and height are added, e.g. "
        // 3 (page; watermark preview 120 x 170)".
        if (ui::GetPagePreviewSize(o.value, &w, &hgt))
            line += " (page; watermark preview " + std::to_string(w) + " x " + std::to_string(hgt) + ")";
        lines.push_back(line);
        return true;
    });
    // One picture prints "picture"; zero or several print "pictures".
    std::printf("page preview of '%s': %zu picture%s, bottom to top\n", pos[1].c_str(), lines.size(),
                lines.size() == 1 ? "" : "s");
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    return 0;
}

int Run(const host::Args& args) {
    // The first word must be a verb, not an option; an unknown verb is refused before the machine
    // is chosen, so usage errors never reach it.
    if (args.words.empty() || args.words[0].rfind("--", 0) == 0) return host::FailUsage("ui");
    const std::string verb = args.words[0];
    if (verb != "summary" && verb != "preview") return host::FailUsage("ui", verb);
    if (!host::UseMachine(args)) return 1;
    if (verb == "summary") return Summary(args);
    return Preview(args);
}

}  // namespace

// Per verb, the options with "=" are those the handlers read as values (--dialog, --set);
// --single-line is read only as present or absent.
VDLX_COMMAND("ui", "what the printing preferences show: a dialog's settings summary, the page preview",
             "usage: vdlx ui summary PRINTER --dialog presets|status|version|limits [--single-line]\n"
             "           the settings summary of the preset maintenance, quality status, version or\n"
             "           limitation-status dialog under the printer's settings, one line per line\n"
             "           (--single-line: as a single-line control shows it, a caption's \"\\n\" kept)\n"
             "       vdlx ui preview PRINTER [--set NAME=VALUE]...\n"
             "           the pictures the page preview of the Basic, Layout and Finishing pages draws\n"
             "           under the printer's settings (each --set changes one by its key name first),\n"
             "           bottom to top, the page picture with its watermark preview size\n",
             Run,
             {{"summary", "--dialog= --single-line"}, {"preview", "--set="}});
