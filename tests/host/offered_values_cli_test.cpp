// One answer to "does this printer offer the value?" on every road, for each
// list a page of the printing preferences shows on both sample printers:
// every option the model names for the list's setting, and one value past
// them, is asked of
// - DeviceCapabilitiesW, where a query lists the setting's values;
// - `vdlx setting check` (the driver's validation, then the model's rules);
// - `vdlx print job --set` (the job's own parser of a setting);
// - DocumentPropertiesW's merge of an application's device mode holding it;
// - the printed job: the lines the option's command writes, by --set and by
//   the merge's answer.
// A value is offered, kept and printed as shown on every road, or offered on
// none. The rows that still disagree are listed by name below; a row of that
// list that agrees again fails too, so the list shrinks as they are mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/model/compile_state.h"
#include "common/model/model_records.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_table.h"
#include "tests/host/job_roads.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Quote;

// Rows whose roads answer apart by design, "PRINTER SETTING STORED". The
// print type: a job prints the print type stored for the printer (its data
// ini's "PrnMethod", which the sheet's OK writes), whatever the device mode
// holds, so --set refuses another one with the value the job would print,
// while the check and an application's merge keep the value in the device
// mode that carries it.
const std::set<std::string> kKnownDisagreements = {
    "Office rdmPrnMethod 1", "Office rdmPrnMethod 2", "Office rdmPrnMethod 3", "Office rdmPrnMethod 8",
    "Fuller rdmPrnMethod 1", "Fuller rdmPrnMethod 2", "Fuller rdmPrnMethod 3", "Fuller rdmPrnMethod 8",
};

// The dmFields bit of a public field; 0 for a private setting.
uint32_t PublicFieldBit(const std::string& name) {
    static const std::map<std::string, uint32_t> bits = {
        {"dmOrientation", 0x1},        {"dmPaperSize", 0x2},         {"dmScale", 0x10},
        {"dmCopies", 0x100},           {"dmDefaultSource", 0x200},   {"dmPrintQuality", 0x400},
        {"dmColor", 0x800},            {"dmDuplex", 0x1000},         {"dmYResolution", 0x2000},
        {"dmTTOption", 0x4000},        {"dmCollate", 0x8000},        {"dmICMMethod", 0x800000},
        {"dmICMIntent", 0x1000000},    {"dmMediaType", 0x2000000},   {"dmDitherType", 0x4000000},
    };
    const auto it = bits.find(name);
    return it == bits.end() ? 0 : it->second;
}

// dmDuplex (DMDUP_VERTICAL, DMDUP_HORIZONTAL) and the top binding of rdmDuplexType.
constexpr size_t kDuplexField = 94;
constexpr int kDuplexLongEdge = 2, kDuplexShortEdge = 3;
constexpr uint32_t kTopBinding = 1;

// The device-capability query that lists a setting's values, and the name of
// an entry's number in `vdlx caps list --json`.
struct CapsQuery {
    const char* setting;
    const char* query;
    const char* entry;
};
constexpr CapsQuery kCapsQueries[] = {
    {"dmPaperSize", "DC_PAPERS", "paper"},
    {"dmDefaultSource", "DC_BINS", "bin"},
};

// The switch a list's setting needs on before its value reaches the job: the
// Boolean feature named as the list's symbol without "_TYPE" or "_KIND", or
// the box of the dialog the list belongs to.
const char* const kDialogSwitches[][2] = {
    {"ZKT_IDC_COVER_", "ZKT_IDC_BASIC_CHOICE_COVER2"},
    {"ZKT_IDC_BACKCOVER_", "ZKT_IDC_CVRMARK_CHOICE_BACKCOVER"},
    {"ZKT_IDC_MARK_", "ZKT_IDC_BASIC_CHOICE_MARKPAPER2"},
    {"ZKT_IDC_CHAPTER_", "ZKT_IDC_CVRMARK_CHOICE_CHAPTER"},
};

struct StateDeleter {
    void operator()(core::ModelCompileState* s) const { core::FreeCompileState(s); }
};

std::string Narrow(const WCHAR* w) {
    std::string s;
    for (; w && *w; ++w) s += char(*w);
    return s;
}

std::string SettingName(uint16_t id) {
    const core::StaticSettingDescriptor* d = core::FindStaticSetting(id);
    return d && d->name ? Narrow(d->name) : std::string();
}

std::string SymbolName(int16_t symbol) {
    const core::SymbolEntry* e = core::FindSymbolById(uint16_t(symbol));
    return e && e->name ? e->name : std::string();
}

// The lines a command text writes, each with its line end.
std::vector<std::string> CommandLines(const char* command) {
    std::vector<std::string> lines;
    std::string text = command ? command : "";
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        const size_t next = end == std::string::npos ? text.size() : end + 2;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

// The symbols a command group writes the option command of.
void CollectCommandSymbols(const core::CommandNode* node, std::set<int16_t>* out) {
    for (; node; node = node->next) {
        if (node->kind == core::kNodeOptionCommand) {
            out->insert(reinterpret_cast<const core::CommandNodeOption*>(node)->symbol);
        } else if (node->kind == core::kNodeConditional) {
            const core::CommandBlock* b = reinterpret_cast<const core::CommandNodeBlock*>(node)->block;
            if (b) {
                CollectCommandSymbols(b->thenList, out);
                CollectCommandSymbols(b->elseList, out);
            }
        }
    }
}

// One value of one list: what the model names, what the job should write.
struct Value {
    uint32_t stored;
    std::string shown;               // the option's keyword, or the number past the list
    bool named;                      // one of the model's options
    std::vector<std::string> lines;  // what its option command writes into the job
};
struct List {
    std::string setting;
    std::string switchSetting;  // empty: none
    bool printed;               // a command group writes its option command
    std::vector<Value> values;
};

// The lists the pages show on a sample whose model text is TEXT: the list
// controls (and radio groups) of every page whose setting the model
// describes as a list and an application's device mode carries.
std::vector<List> SheetLists(const std::string& text) {
    std::unique_ptr<core::ModelCompileState, StateDeleter> state(core::CompileModelMemory(text.data(), text.size()));
    EXPECT_NE(state, nullptr);
    if (!state) return {};
    const core::ModelImageHeader* h = state->header;
    std::set<int16_t> commandSymbols;
    for (int slot = core::kSlotJobStart; slot <= core::kSlotPageEnd; ++slot) {
        const auto* block = static_cast<const core::CommandBlock*>(h->slot[slot]);
        if (block) CollectCommandSymbols(block->thenList, &commandSymbols);
    }
    std::map<std::string, const core::FeatureNode*> byName;
    for (const core::FeatureNode* f = core::HeaderFeatureList(h); f; f = f->next)
        if (f->variant == 0 && !(f->type & core::kTypeIdentity)) byName[SymbolName(f->symbol)] = f;

    std::set<int16_t> shownSymbols;
    const core::PageTable& pages = core::kModulePageTable;
    for (int p = 0; p < pages.count; ++p) {
        const core::PageDescriptor& page = pages.items[p];
        if (page.flags & core::kPageFileDialogs) continue;
        for (int c = 0; c < page.controlCount; ++c) {
            const core::ControlDescriptor& control = page.controls[c];
            if (core::IsListKind(control.kind) || control.kind == core::kKindRadio) shownSymbols.insert(control.symbol);
        }
    }
    std::vector<List> lists;
    std::set<std::string> seen;
    for (int16_t symbol : shownSymbols) {
        const auto it = byName.find(SymbolName(symbol));
        if (it == byName.end()) continue;
        const core::FeatureNode* f = it->second;
        if (!core::IsListType(f->type) || core::TypeShape(f->type) == core::kTypeFontTbl) continue;
        const core::StaticSettingDescriptor* d = core::FindStaticSetting(f->settingId);
        if (!d || core::SettingAreaOf(d->typeWord) != core::kAreaDevmode) continue;
        List list;
        list.setting = SettingName(f->settingId);
        if (list.setting.empty() || !seen.insert(list.setting).second) continue;
        list.printed = commandSymbols.count(f->symbol) && !(f->type & core::kTypeUnknownAttr);
        std::string name = it->first;
        for (const char* suffix : {"_TYPE", "_KIND"}) {
            const size_t at = name.rfind(suffix);
            if (at != std::string::npos && at + std::strlen(suffix) == name.size()) {
                const auto sw = byName.find(name.substr(0, at));
                if (sw != byName.end() && core::TypeShape(sw->second->type) == core::kTypeBoolean)
                    list.switchSetting = SettingName(sw->second->settingId);
            }
        }
        for (const auto& dialog : kDialogSwitches) {
            const auto sw = byName.find(dialog[1]);
            if (name.rfind(dialog[0], 0) == 0 && sw != byName.end()) list.switchSetting = SettingName(sw->second->settingId);
        }
        // A value the model draws twice (a binding, staple or punch position
        // for portrait and for landscape documents) is asked once, by its
        // first option, in portrait.
        uint32_t last = 0;
        std::set<uint32_t> asked;
        for (auto* o = static_cast<const core::OptionEntry*>(f->optionData); o; o = o->next) {
            const core::OptionListItem* item = core::FindListItemById(int16_t(f->settingId), o->option);
            if (!item || !item->keyword || !asked.insert(item->stored).second) continue;
            list.values.push_back({item->stored, item->keyword, true, CommandLines(o->command)});
            last = std::max(last, item->stored);
        }
        if (list.values.empty()) continue;
        list.values.push_back({last + 1, std::to_string(last + 1), false, {}});
        lists.push_back(std::move(list));
    }
    return lists;
}

// The numbers of one kind of entry of a `vdlx caps list --json` answer.
std::set<uint32_t> CapsEntries(const std::string& json, const std::string& entry) {
    std::set<uint32_t> out;
    const std::regex number("\"" + entry + "\":([0-9]+)");
    for (std::sregex_iterator it(json.begin(), json.end(), number), end; it != end; ++it)
        out.insert(uint32_t(std::stoul((*it)[1].str())));
    return out;
}

// What each road answers for one value; -1 where the road does not ask.
struct Answers {
    int caps = -1, check = -1, set = -1, merge = -1, setJob = -1, mergeJob = -1;
    std::string Text() const {
        const auto word = [](int v) { return v < 0 ? std::string("-") : std::to_string(v); };
        return "caps " + word(caps) + ", check " + word(check) + ", --set " + word(set) + ", merge " + word(merge) +
               ", --set job " + word(setJob) + ", merge job " + word(mergeJob);
    }
    bool Agree() const {
        int first = -1;
        for (int v : {caps, check, set, merge, setJob, mergeJob}) {
            if (v < 0) continue;
            if (first < 0) first = v;
            if (v != first) return false;
        }
        return true;
    }
};

class OfferedValuesCli : public testsupport::SampleJobsCli {
protected:
    // Commands run at once, a few at a time (each its own process on the
    // one machine, as several applications print at once).
    std::vector<CliRun> Batch(const std::vector<std::string>& commands) {
        std::vector<CliRun> runs;
        for (size_t at = 0; at < commands.size(); at += 4) {
            const std::vector<std::string> part(commands.begin() + long(at),
                                                commands.begin() + long(std::min(commands.size(), at + 4)));
            for (CliRun& r : VdlxAtOnce(part)) runs.push_back(std::move(r));
        }
        return runs;
    }
};

bool Printed(const testsupport::Printed& job, const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        if (testsupport::CountLines(job.lines, l) == 0) return false;
    return true;
}

class OfferedValuesOnSample : public OfferedValuesCli,
                              public ::testing::WithParamInterface<testsupport::SamplePrinter> {};

TEST_P(OfferedValuesOnSample, EveryRoadAnswersEveryListedValueAlike) {
    std::set<std::string> disagreements;
    {
        const testsupport::SamplePrinter& s = GetParam();
        const std::string printer = s.printer;
        const std::vector<List> lists = SheetLists(testsupport::Slurp(testsupport::FixturesDir() + "/models/" + s.model));
        // The lists every sample shows, found among the pages' lists.
        std::set<std::string> found;
        for (const List& list : lists) found.insert(list.setting);
        for (const char* setting : {"dmPaperSize", "dmDefaultSource", "rdmMediaType", "rdmDuplexType", "rdmNUPPOSTKind",
                                    "rdmStapleType", "rdmPunchType", "rdmPrnMethod"})
            EXPECT_TRUE(found.count(setting)) << printer << " " << setting;
        const std::string base = PrinterDevmode(printer);
        ASSERT_EQ(base.size(), 1236u);
        std::map<std::string, std::set<uint32_t>> caps;
        for (const CapsQuery& q : kCapsQueries) {
            CliRun r = Vdlx("caps list " + printer + " " + q.query + " --spooler --json");
            ASSERT_EQ(r.status, 0) << r.err;
            caps[q.setting] = CapsEntries(r.out, q.entry);
        }
        for (const List& list : lists) {
            // Each value's check, --set job and merge, then the job of each answer.
            std::vector<std::string> first, second;
            for (size_t i = 0; i < list.values.size(); ++i) {
                const Value& v = list.values[i];
                const std::string tag = printer + "-" + list.setting + "-" + std::to_string(i);
                const std::string on = list.switchSetting.empty() ? "" : " --set " + list.switchSetting + "=1";
                first.push_back("setting check " + printer + " " + list.setting + " " + v.shown);
                first.push_back("print job " + printer + on + " --set " + list.setting + "=" + v.shown + " --out " +
                                Quote(File(tag + "-set.vdlx")));
                std::string app = base;
                if (!list.switchSetting.empty()) testsupport::PutSetting(&app, list.switchSetting.c_str(), 1);
                // Two-sided printing as an application asks for it: dmDuplex
                // with the edge the binding turns over (a top binding turns a
                // portrait sheet over its short edge).
                if (list.switchSetting == "rdmFuncSelectDuplex")
                    testsupport::Put16(&app, kDuplexField, v.stored == kTopBinding ? kDuplexShortEdge : kDuplexLongEdge);
                testsupport::PutSetting(&app, list.setting.c_str(), v.stored);
                testsupport::AddFields(&app, PublicFieldBit(list.setting));
                testsupport::Spill(File(tag + "-app.dm"), app);
                first.push_back("docprops call " + printer + " --in " + Quote(File(tag + "-app.dm")) + " --out " +
                                Quote(File(tag + "-answer.dm")) + " --mode in_buffer,out_buffer");
                second.push_back("print job " + printer + " --devmode " + Quote(File(tag + "-answer.dm")) + " --out " +
                                 Quote(File(tag + "-merge.vdlx")));
            }
            const std::vector<CliRun> runs = Batch(first);
            const std::vector<CliRun> jobs = Batch(second);
            for (size_t i = 0; i < list.values.size(); ++i) {
                const Value& v = list.values[i];
                const std::string tag = printer + "-" + list.setting + "-" + std::to_string(i);
                const std::string row = printer + " " + list.setting + " " + std::to_string(v.stored);
                SCOPED_TRACE(row + " (" + v.shown + ")");
                const CliRun& check = runs[3 * i];
                const CliRun& set = runs[3 * i + 1];
                const CliRun& merge = runs[3 * i + 2];
                ASSERT_EQ(check.status, 0) << check.err;
                ASSERT_TRUE(set.status == 0 || (set.status == 1 && set.err.find("do not keep") != std::string::npos))
                    << set.err;
                ASSERT_EQ(merge.status, 0) << merge.err;
                ASSERT_EQ(jobs[i].status, 0) << jobs[i].err;
                Answers a;
                const auto listed = caps.find(list.setting);
                if (listed != caps.end()) a.caps = listed->second.count(v.stored) ? 1 : 0;
                a.check = check.out.find("repair    kept\n") != std::string::npos &&
                          check.out.find("rules     changed") == std::string::npos;
                a.set = set.status == 0;
                const std::string answer = testsupport::Slurp(File(tag + "-answer.dm"));
                ASSERT_EQ(answer.size(), 1236u);
                a.merge = testsupport::ReadDevmodeSetting(answer, list.setting.c_str()) == v.stored;
                // The job prints the option's lines where it was kept (and a
                // command group writes the option's command at all).
                if (list.printed && !v.lines.empty()) {
                    if (a.set == 1)
                        a.setJob = Printed(testsupport::DecodedJob(testsupport::Slurp(File(tag + "-set.vdlx"))), v.lines);
                    if (a.merge == 1)
                        a.mergeJob =
                            Printed(testsupport::DecodedJob(testsupport::Slurp(File(tag + "-merge.vdlx"))), v.lines);
                }
                // A value the model names is offered on the roads that agree;
                // the value past them on none.
                const bool agree = a.Agree() && (v.named || (a.check == 0 && a.set == 0 && a.merge == 0));
                if (!agree) {
                    disagreements.insert(row);
                    if (!kKnownDisagreements.count(row)) ADD_FAILURE() << "roads disagree: " << a.Text();
                }
            }
        }
    }
    const std::string prefix = std::string(GetParam().printer) + " ";
    for (const std::string& row : kKnownDisagreements) {
        if (row.rfind(prefix, 0) != 0) continue;
        EXPECT_TRUE(disagreements.count(row)) << row << ": every road agrees now; take it off the known list";
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, OfferedValuesOnSample, ::testing::ValuesIn(testsupport::kSamplePrinters),
                         [](const ::testing::TestParamInfo<testsupport::SamplePrinter>& info) {
                             return std::string(info.param.printer);
                         });

}  // namespace
