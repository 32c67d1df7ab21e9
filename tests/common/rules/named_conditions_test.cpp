// Named conditions: one table of judge values over the model class, the tray
// settings, the installed finisher, the printed paper and the staple or punch
// choice; the tray questions, the forced feed direction, the dot limits and
// the resolution check with and without the administrator's resolution lock.
// Expected values are worked out by hand from the paper, punch, fold and tray
// tables of the named conditions.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/context/hooks.h"
#include "common/rules/evaluator.h"
#include "common/rules/named_conditions.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;
using Settings = std::vector<std::pair<uint16_t, int32_t>>;

// Tests the built-in judges and tray helpers on a bare settings context whose model class sits in
// the driver defaults; each case starts from Reset so earlier settings cannot carry over.
class NamedConditions : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        ASSERT_NE(ctx_->driverDefaults, nullptr);
        SetClass(117);
    }
    // The judges read the model class from this driver-defaults slot, so a case sets it after
    // Reset to change it.
    void SetClass(int cls) { ctx_->driverDefaults->slots[kDefModelClass].number = cls; }
    // SetSettingValue must return 1; on failure the setting id goes into the message. The value
    // travels as its unsigned bits, so -3 is stored as its two's complement.
    void Set(uint16_t id, int32_t v) { ASSERT_EQ(SetSettingValue(ctx_, id, SettingWord(uint32_t(v))), 1) << id; }
    // Settings are applied in the order listed, so a later pair with the same id overwrites an
    // earlier one.
    void Apply(const Settings& s) {
        for (const auto& [id, v] : s) Set(id, v);
    }
    // Reads the stored word back as a signed 32-bit value through its unsigned bits.
    int32_t Get(uint16_t id) { return int32_t(uint32_t(GetSettingValue(ctx_, id))); }
    // A clean state: the printed paper is P (output paper P), portrait, tray 1.
    void Reset() {
        // A new buffer drops every setting of the previous case before the class and the defaults
        // are put back.
        GiveFreshBuffer();
        SetClass(117);
        // The model kind slot is set back to 1 each time.
        ctx_->driverDefaults->slots[kDefModelKind].number = 1;
        Set(sid::dmOrientation, 1);
        Set(sid::dmDefaultSource, 1);
    }
    void GiveFreshBuffer() {
        // The old device-mode buffer is freed before GiveSettingsBuffer puts a new one in
        // ctx_->devmode.
        FreeMemory(ctx_->devmode);
        coretest::GiveSettingsBuffer(ctx_);
    }
};

// Setting ids for two installed finisher options, used as {id, 1} pairs to turn them on.
constexpr int32_t kFin15 = sid::rdmOutputOptionType15;
constexpr int32_t kFinBF = sid::rdmOutputOptionTypeFinBF;

// One judge question: the model class, the settings laid over the clean state, the judge id and
// the answer 0 or 1 it must give.
struct JudgeCase {
    const char* name;
    int cls;
    Settings settings;  // applied over the clean state
    uint16_t judge;
    int32_t expected;
};

// Paper on the output side: rdmOutPaperSize other than 1024-1028 is the
// printed paper itself.
std::pair<uint16_t, int32_t> Paper(int32_t p) { return {sid::rdmOutPaperSize, p}; }

TEST_F(NamedConditions, JudgeTable) {
    using namespace sid;
    // Each pair switches one finisher option on when applied.
    const std::pair<uint16_t, int32_t> fin15{kFin15, 1}, finBF{kFinBF, 1};
    const std::pair<uint16_t, int32_t> na2{rdmOutputOption2TypeFIN4NA2, 1}, eu{rdmOutputOption2TypeFIN4EU, 1},
        ne{rdmOutputOption2TypeFIN4NE, 1};
    // Cases that differ only in one setting or in the class sit side by side, so each pair shows
    // which input changes the answer; for example judge 792 on A3 wide paper 512 answers 1 for
    // class 117 and 0 for class 142.
    const JudgeCase cases[] = {
        // Finisher 15: class 142 cannot staple A3 wide; A3 wide fed portrait from tray 1.
        {"792 A3W class 142", 142, {fin15, Paper(512), {rdmTray1Paper, 512}}, 792, 0},
        {"792 A3W class 117", 117, {fin15, Paper(512), {rdmTray1Paper, 512}}, 792, 1},
        {"792 tray holds it the other way", 117, {fin15, Paper(512), {rdmTray1Paper, 512}, {rdmTrayOrient0, 1}}, 792, 0},
        {"792 no finisher", 117, {Paper(512), {rdmTray1Paper, 512}}, 792, 0},
        // Class 146 has no 8K and 16K in the finisher 15 list.
        {"792 8K class 146", 146, {fin15, Paper(517), {rdmTray1Paper, 517}, {rdmStapleType, '1'}}, 792, 0},
        {"793 8K class 146", 146, {fin15, Paper(517), {rdmTray1Paper, 517}, {rdmTrayOrient0, 1}}, 793, 0},
        {"794 8K class 146", 146, {fin15, Paper(517)}, 794, 0},
        {"795 8K class 146", 146, {fin15, Paper(517), {rdmTray1Paper, 517}, {rdmStapleType, '1'}}, 795, 0},
        {"792 8K class 117", 117, {fin15, Paper(517), {rdmTray1Paper, 517}}, 792, 1},
        {"794 8K class 117", 117, {Paper(517)}, 794, 1},
        {"794 A5 not listed", 117, {Paper(11)}, 794, 0},
        {"795 8K one staple", 117, {fin15, Paper(517), {rdmTray1Paper, 517}, {rdmStapleType, '1'}}, 795, 1},
        // 8K is never fed in orientation 1; A4 is.
        {"793 8K landscape feed", 117, {fin15, Paper(517), {rdmTray1Paper, 517}, {rdmTrayOrient0, 1}}, 793, 0},
        {"793 A4 landscape feed", 117, {fin15, Paper(9), {rdmTray1Paper, 9}, {rdmTrayOrient0, 1}}, 793, 1},
        // Staple check: "A" wants bit 1 with O 0; "B" wants bit 1 with O 1.
        {"795 A portrait", 117, {fin15, Paper(9), {rdmTray1Paper, 9}, {rdmStapleType, 'A'}}, 795, 1},
        {"795 B portrait", 117, {fin15, Paper(9), {rdmTray1Paper, 9}, {rdmStapleType, 'B'}}, 795, 0},
        {"795 B landscape", 117, {fin15, Paper(9), {rdmTray1Paper, 9}, {rdmStapleType, 'B'}, {dmOrientation, 2}}, 795, 1},
        {"795 slanted staple unknown", 117, {fin15, Paper(9), {rdmTray1Paper, 9}, {rdmStapleType, '!'}}, 795, 0},
        {"795 tray without the paper", 117, {fin15, Paper(9), {rdmTray1Paper, 8}, {rdmStapleType, '1'}}, 795, 0},
        // MOXEL.
        {"796 EU A4", 117, {eu, Paper(9), {rdmTray1Paper, 9}}, 796, 1},
        {"796 Fin1Dom counts as MOXEL", 117, {{rdmOutputOption2TypeFin1Dom, 1}, Paper(9), {rdmTray1Paper, 9}}, 796, 1},
        {"796 A3 wide not MOXEL size", 117, {eu, Paper(512), {rdmTray1Paper, 512}}, 796, 0},
        {"797 B4 never landscape", 117, {eu, Paper(12), {rdmTray1Paper, 12}, {rdmTrayOrient0, 1}}, 797, 0},
        {"797 A4 landscape", 117, {eu, Paper(9), {rdmTray1Paper, 9}, {rdmTrayOrient0, 1}}, 797, 1},
        {"798 Folio", 117, {Paper(14)}, 798, 1},
        {"798 F", 117, {Paper(514)}, 798, 0},
        {"799 A portrait", 117, {eu, Paper(9), {rdmTray1Paper, 9}, {rdmStapleType, 'A'}}, 799, 1},
        {"799 C landscape", 117, {eu, Paper(9), {rdmTray1Paper, 9}, {rdmStapleType, 'C'}, {dmOrientation, 2}}, 799, 1},
        {"799 C landscape tray feeds 1", 117,
         {eu, Paper(9), {rdmTray1Paper, 9}, {rdmTrayOrient0, 1}, {rdmStapleType, 'C'}, {dmOrientation, 2}}, 799, 0},
        // Punch check (800). NA2, A4, portrait tray feed, O 0.
        {"800 NA2 2 holes top", 117, {na2, Paper(9), {rdmTray1Paper, 9}, {rdmPunchType, 1}}, 800, 1},
        {"800 NA2 3 holes: A4 lacks bit 4", 117, {na2, Paper(9), {rdmTray1Paper, 9}, {rdmPunchType, 17}}, 800, 0},
        {"800 NA2 3 holes A3", 117, {na2, Paper(8), {rdmTray1Paper, 8}, {rdmPunchType, 17}}, 800, 1},
        {"800 NA2 refuses 4 holes", 117, {na2, Paper(8), {rdmTray1Paper, 8}, {rdmPunchType, 33}}, 800, 0},
        {"800 NA2 B5 not a punch size", 117, {na2, Paper(13), {rdmTray1Paper, 13}, {rdmPunchType, 1}}, 800, 0},
        {"800 FIN3NoPunch", 117,
         {na2, {rdmOutputOption2TypeFIN3NoPunch, 1}, Paper(9), {rdmTray1Paper, 9}, {rdmPunchType, 1}}, 800, 0},
        {"800 NE 4 holes A3", 117, {ne, Paper(8), {rdmTray1Paper, 8}, {rdmPunchType, 33}}, 800, 1},
        {"800 NE 4 holes Letter", 117, {ne, Paper(1), {rdmTray1Paper, 1}, {rdmPunchType, 33}}, 800, 0},
        {"800 EU 2 holes A4", 117, {eu, Paper(9), {rdmTray1Paper, 9}, {rdmPunchType, 1}}, 800, 1},
        {"800 EU left needs O 1", 117, {eu, Paper(9), {rdmTray1Paper, 9}, {rdmPunchType, 3}}, 800, 0},
        {"800 EU left landscape", 117, {eu, Paper(9), {rdmTray1Paper, 9}, {rdmPunchType, 3}, {dmOrientation, 2}}, 800, 1},
        {"800 no tray feeds it", 117, {eu, Paper(9), {rdmTray1Paper, 8}, {rdmPunchType, 1}}, 800, 0},
        {"800 NA2 17 fed landscape holds", 117,
         {na2, Paper(9), {rdmTray1Paper, 9}, {rdmTrayOrient0, 1}, {rdmPunchType, 17}, {dmOrientation, 2}}, 800, 1},
        // Punch sizes by selector: A4 is portrait 3 and landscape 5.
        {"801 NA2 A4", 117, {na2, Paper(9)}, 801, 1},
        {"802 NA2 A4", 117, {na2, Paper(9)}, 802, 0},
        {"803 NA2 A4", 117, {na2, Paper(9)}, 803, 0},
        {"804 NA2 A4", 117, {na2, Paper(9)}, 804, 1},
        {"805 needs NE", 117, {na2, Paper(8)}, 805, 0},
        {"805 NE A3", 117, {ne, Paper(8)}, 805, 1},
        {"806 NE A3 not in landscape", 117, {ne, Paper(8)}, 806, 0},
        {"808 EU A4", 117, {eu, Paper(9)}, 808, 1},
        {"809 NoPunch kind Letter", 117, {{rdmOutputOption2TypeFIN4NoPunch, 1}, Paper(1)}, 809, 1},
        {"809 needs EU", 117, {na2, Paper(9)}, 809, 0},
        // Same size.
        {"841 auto, tray 2 holds", 117, {Paper(9), {rdmTray2Paper, 9}}, 841, 1},
        {"841 auto, tray 2 locked", 117, {Paper(9), {rdmTray2Paper, 9}, {rdmTrayLock1, 1}}, 841, 0},
        // Tray 5 is the first large-capacity tray outside classes 144 and 150.
        {"841 auto, LCT1 as tray 5", 117, {Paper(9), {rdmTray26PaperLCT1, 9}}, 841, 1},
        {"841 auto, LCT1 as tray 5 locked", 117, {Paper(9), {rdmTray26PaperLCT1, 9}, {rdmTrayLock25, 1}}, 841, 0},
        {"841 auto, LCT1 needs its option", 144, {Paper(9), {rdmTray26PaperLCT1, 9}}, 841, 0},
        {"841 auto, LCT1 option on", 144, {Paper(9), {rdmTray26PaperLCT1, 9}, {rdmSourceOptionTypeLCT1, 1}}, 841, 1},
        {"841 auto, LCT2", 117, {Paper(9), {rdmTray27PaperLCT2, 9}, {rdmSourceOptionTypeLCT2, 1}}, 841, 1},
        {"841 auto, manual of class 143", 143, {Paper(9), {rdmTray28PaperManual, 9}}, 841, 1},
        {"841 auto, manual locked", 143, {Paper(9), {rdmTray28PaperManual, 9}, {rdmTrayLock27, 1}}, 841, 0},
        {"841 auto, external tray never", 117, {Paper(9), {rdmTray30PaperExt1, 9}}, 841, 0},
        {"842 tray 1", 117, {Paper(9), {rdmTray1Paper, 9}}, 842, 1},
        {"843 tray 2", 117, {Paper(9), {rdmTray2Paper, 9}}, 843, 1},
        {"844 tray 3", 117, {Paper(9), {rdmTray3Paper, 9}}, 844, 1},
        {"845 tray 4", 117, {Paper(9), {rdmTray4Paper, 9}}, 845, 1},
        {"846 LCT1 by name without option", 117, {Paper(9), {rdmTray26PaperLCT1, 9}}, 846, 1},
        {"850 as 845", 117, {Paper(9), {rdmTray4Paper, 9}}, 850, 1},
        {"851 class 144: tray 5", 144, {Paper(9), {rdmTray5Paper, 9}}, 851, 1},
        {"851 class 117: LCT1 paper", 117, {Paper(9), {rdmTray5Paper, 9}}, 851, 0},
        {"851 class 117 reads LCT1", 117, {Paper(9), {rdmTray26PaperLCT1, 9}}, 851, 1},
        {"853 tray 6", 117, {Paper(9), {rdmTray6Paper, 9}}, 853, 1},
        {"854 tray 7", 117, {Paper(9), {rdmTray7Paper, 9}}, 854, 1},
        {"855 asks tray 3", 117, {Paper(9), {rdmTray3Paper, 9}}, 855, 1},
        {"855 ignores the second LCT", 117, {Paper(9), {rdmTray27PaperLCT2, 9}, {rdmSourceOptionTypeLCT2, 1}}, 855, 0},
        // Bypass.
        {"847 class 165 custom rule 449", 165, {Paper(390), {rdmTray28PaperManual, 449}}, 847, 1},
        {"847 class 165 custom rule 256", 165, {Paper(390), {rdmTray28PaperManual, 256}}, 847, 0},
        {"847 class 117 no custom rule", 117,
         {Paper(390), {rdmTray28PaperManual, 449}, {rdmSourceOptionTypeManual, 1}}, 847, 0},
        {"847 multi-purpose tray", 117, {Paper(9), {rdmTray29PaperMulti, 9}, {rdmSourceOptionTypeMulti, 1}}, 847, 1},
        {"847 manual option wins over multi", 117,
         {Paper(9), {rdmTray29PaperMulti, 9}, {rdmSourceOptionTypeMulti, 1}, {rdmSourceOptionTypeManual, 1}}, 847, 0},
        {"847 class 143 manual", 143, {Paper(9), {rdmTray28PaperManual, 9}}, 847, 1},
        {"842 class 162 custom rule", 162, {Paper(256), {rdmTray1Paper, 385}}, 842, 1},
        {"842 class 117 custom as such", 117, {Paper(256), {rdmTray1Paper, 385}}, 842, 0},
        // Forced feed direction.
        {"848 FinBF staple off gives either", 117, {finBF, Paper(9)}, 848, 0},
        {"848 FinBF A portrait", 117, {finBF, Paper(9), {rdmFuncSelectStaple, 1}, {rdmStapleType, 'A'}}, 848, 1},
        {"849 FinBF A landscape", 117,
         {finBF, Paper(9), {rdmFuncSelectStaple, 1}, {rdmStapleType, 'A'}, {dmOrientation, 2}}, 849, 1},
        {"849 FinBF B portrait", 117, {finBF, Paper(9), {rdmFuncSelectStaple, 1}, {rdmStapleType, 'B'}}, 849, 1},
        {"848 FinBF D", 117, {finBF, Paper(9), {rdmFuncSelectStaple, 1}, {rdmStapleType, 'D'}}, 848, 1},
        {"848 FinBF B5 unlisted", 117, {finBF, Paper(13), {rdmFuncSelectStaple, 1}, {rdmStapleType, 'A'}}, 848, 0},
        {"848 FinBF decides before 15", 117,
         {finBF, fin15, Paper(13), {rdmFuncSelectStaple, 1}, {rdmStapleType, 'A'}}, 848, 0},
        {"848 fin 15 A", 117, {fin15, Paper(13), {rdmFuncSelectStaple, 1}, {rdmStapleType, 'A'}}, 848, 1},
        {"848 fin 15 D unknown", 117, {fin15, Paper(9), {rdmFuncSelectStaple, 1}, {rdmStapleType, 'D'}}, 848, 0},
        {"849 MOXEL punch right", 117, {eu, Paper(9), {rdmFuncSelectPunch, 1}, {rdmPunchType, 2}}, 849, 1},
        {"848 MOXEL punch top", 117, {eu, Paper(9), {rdmFuncSelectPunch, 1}, {rdmPunchType, 1}}, 848, 1},
        {"849 MOXEL punch off, staple B", 117,
         {eu, Paper(9), {rdmFuncSelectStaple, 1}, {rdmStapleType, 'B'}}, 849, 1},
        {"848 MOXEL no punch kind: staple", 117,
         {eu, {rdmOutputOption2TypeFIN3NoPunch, 1}, Paper(9), {rdmFuncSelectPunch, 1}, {rdmPunchType, 2},
          {rdmFuncSelectStaple, 1}, {rdmStapleType, 'A'}}, 848, 1},
        // Same paper as another tray.
        {"857 cover tray 2 same", 117, {{rdmCoverInputTray, 3}, {rdmTray2Paper, 9}, {rdmTray1Paper, 9}}, 857, 1},
        {"857 cover tray 2 other way", 117,
         {{rdmCoverInputTray, 3}, {rdmTray2Paper, 9}, {rdmTray1Paper, 9}, {rdmTrayOrient1, 1}}, 857, 0},
        {"857 cover auto has no record", 117, {{rdmCoverInputTray, 7}, {rdmTray1Paper, 0}}, 857, 0},
        {"858 mark on external tray", 117,
         {{rdmMPInputTray, 286}, {rdmTray30PaperExt1, 5}, {rdmTrayOrient29, 1}, {rdmTray1Paper, 5}, {rdmTrayOrient0, 1}},
         858, 1},
        {"859 back cover, class 117 keeps auto", 117,
         {{dmDefaultSource, 7}, {rdmBackCoverInputTray, 2}, {rdmTray3Paper, 9}, {rdmTray4Paper, 9}}, 859, 1},
        {"859 back cover, class 100 uses tray 1", 100,
         {{dmDefaultSource, 7}, {rdmBackCoverInputTray, 2}, {rdmTray3Paper, 9}, {rdmTray4Paper, 9}}, 859, 0},
        {"860 chapter tray", 117, {{wdmChapterTray, 256}, {rdmTray4Paper, 13}, {rdmTray1Paper, 13}}, 860, 1},
        {"861 reverse cover", 117, {{rdmReverseCoverInputTray, 263}, {rdmTray7Paper, 13}, {rdmTray1Paper, 13}}, 861, 1},
        // Fold types: machine 158, 162 and others.
        {"863 A3 on 158", 117, {{rdmMachineID, 158}, Paper(8)}, 863, 1},
        {"864 A4 on 158", 117, {{rdmMachineID, 158}, Paper(9)}, 864, 1},
        {"865 custom slot on 144", 117, {{rdmMachineID, 144}, Paper(390)}, 865, 1},
        {"863 A3 wide on 162", 117, {{rdmMachineID, 162}, Paper(512)}, 863, 1},
        {"865 A3 wide on 162 shadowed", 117, {{rdmMachineID, 162}, Paper(512)}, 865, 0},
        {"863 A3 wide on 158", 117, {{rdmMachineID, 158}, Paper(512)}, 863, 0},
        {"864 A4 on 117 no table", 117, {{rdmMachineID, 117}, Paper(9)}, 864, 0},
        // Fold check: machine 158, A4 (type 2), O 0.
        {"867 A4 from tray 1", 117, {{rdmMachineID, 158}, Paper(9), {rdmTray1Paper, 9}}, 867, 1},
        {"866 A4 needs a type 1 paper", 117, {{rdmMachineID, 158}, Paper(9), {rdmTray1Paper, 9}}, 866, 0},
        {"866 A3 in tray 2", 117, {{rdmMachineID, 158}, Paper(9), {rdmTray2Paper, 8}}, 866, 1},
        {"866 A3 in tray 2 fed the other way", 117,
         {{rdmMachineID, 158}, Paper(9), {rdmTray2Paper, 8}, {rdmTrayOrient1, 1}}, 866, 0},
        {"866 A3 in tray 5 is no fold tray on 158", 117,
         {{rdmMachineID, 158}, Paper(9), {rdmTray5Paper, 8}, {rdmTray1Paper, 8}, {rdmTrayOrient0, 1}}, 866, 0},
        {"866 cover from the bypass", 117,
         {{rdmMachineID, 158}, Paper(9), {rdmTray2Paper, 8}, {rdmFuncSelectCover, 1}, {rdmCoverInputTray, 4}}, 866, 0},
        {"866 cover switch off", 117,
         {{rdmMachineID, 158}, Paper(9), {rdmTray2Paper, 8}, {rdmFuncSelectCover, 0}, {rdmCoverInputTray, 4}}, 866, 1},
        {"867 chapter tray 7 on the bypass", 117,
         {{rdmMachineID, 158}, Paper(9), {rdmTray1Paper, 9}, {rdmFuncSelectChapter, 1}, {wdmChapterUseTray7, 4}}, 867, 0},
        {"867 chapter tray 8 does not count", 117,
         {{rdmMachineID, 158}, Paper(9), {rdmTray1Paper, 9}, {rdmFuncSelectChapter, 1}, {wdmChapterUseTray8, 4}}, 867, 1},
        {"867 source is the bypass", 117, {{rdmMachineID, 158}, Paper(9), {rdmTray1Paper, 9}, {dmDefaultSource, 4}}, 867, 0},
        {"866 A3 type 1 needs side = O", 117, {{rdmMachineID, 158}, Paper(8), {rdmTray1Paper, 8}}, 866, 0},
        {"867 A3 type 1", 117, {{rdmMachineID, 158}, Paper(8), {rdmTray1Paper, 8}}, 867, 1},
        {"866 B5 type 3, A4 in LCT1", 117, {{rdmMachineID, 158}, Paper(13), {rdmTray26PaperLCT1, 9}}, 866, 1},
        {"867 unlisted paper", 117, {{rdmMachineID, 158}, Paper(512), {rdmTray1Paper, 512}}, 867, 0},
        // Print-paper orientation.
        {"840 N-up 130 portrait", 117, {{rdmFuncSelectNup, 1}, {rdmNUPType, 130}}, 840, 1},
        {"840 N-up 131 falls through", 117, {{rdmFuncSelectNup, 1}, {rdmNUPType, 131}}, 840, 0},
        {"840 top-bound duplex portrait", 117, {{rdmFuncSelectDuplex, 1}, {rdmDuplexType, 17}}, 840, 1},
        {"840 landscape", 117, {{dmOrientation, 2}}, 840, 1},
        {"840 portrait", 117, {}, 840, 0},
    };
    // Each case starts from Reset, then sets the class, then applies its settings; SCOPED_TRACE
    // names the failing case.
    for (const JudgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SetClass(c.cls);
        Apply(c.settings);
        EXPECT_EQ(EvaluateBuiltInJudge(ctx_, c.judge), c.expected);
    }
}

// Ids that are not computed answer 0 even in a state where any computed judge would hold.
TEST_F(NamedConditions, UncomputedIdsAreZero) {
    Reset();
    // Everything installed and matching, so any computed judge would say 1.
    Apply({{kFin15, 1}, {kFinBF, 1}, {sid::rdmOutputOption2TypeFIN4EU, 1}, Paper(9), {sid::rdmTray1Paper, 9}});
    for (uint16_t id : {744, 751, 752, 756, 780, 785, 791, 807, 810, 824, 829, 839, 852, 868, 884, 890, 893, 935})
        EXPECT_EQ(EvaluateBuiltInJudge(ctx_, id), 0) << id;
    // Ids 743 and 936 also answer 0.
    EXPECT_EQ(EvaluateBuiltInJudge(ctx_, 743), 0);
    EXPECT_EQ(EvaluateBuiltInJudge(ctx_, 936), 0);
    // A control in the same state: 794 answers 1, so the zeros above do not come from the
    // settings.
    EXPECT_EQ(EvaluateBuiltInJudge(ctx_, 794), 1);  // the state does make computed judges hold
    // A null context answers 0.
    EXPECT_EQ(EvaluateBuiltInJudge(nullptr, 794), 0);
}

// Judge 855 must always agree with 844, and 850 with 845, over five states and three classes,
// including custom papers 449 and 390 and the empty state.
TEST_F(NamedConditions, PinnedDuplicatesAgreeInEveryState) {
    const Settings states[] = {
        {Paper(9), {sid::rdmTray3Paper, 9}},
        {Paper(9), {sid::rdmTray4Paper, 9}},
        {Paper(9), {sid::rdmTray27PaperLCT2, 9}, {sid::rdmSourceOptionTypeLCT2, 1}},
        {Paper(256), {sid::rdmTray3Paper, 449}, {sid::rdmTray4Paper, 390}},
        {},
    };
    // Classes 162 and 165 are among those with custom-paper handling in the judge table.
    for (int cls : {117, 162, 165}) {
        for (const Settings& s : states) {
            Reset();
            SetClass(cls);
            Apply(s);
            EXPECT_EQ(EvaluateBuiltInJudge(ctx_, 855), EvaluateBuiltInJudge(ctx_, 844)) << cls;
            EXPECT_EQ(EvaluateBuiltInJudge(ctx_, 850), EvaluateBuiltInJudge(ctx_, 845)) << cls;
        }
    }
}

TEST_F(NamedConditions, JudgesOfTheDefaultLockReadThePrinterDefaults) {
    Reset();
    // The printer-defaults copy: copy protection on, toner saving off.
    BYTE* current = ctx_->devmode;
    FreeMemory(ctx_->workArea->lockDefaultImage);
    coretest::GiveSettingsBuffer(ctx_);
    // The new buffer becomes the lock-default image and stays current for the next Set, so copy
    // protection lands there and not in the job's settings.
    ctx_->workArea->lockDefaultImage = ctx_->devmode;
    Set(sid::rdmFuncSelectCopyProtect, 1);
    // Puts the job's buffer back; from here Set writes the job's own settings.
    ctx_->devmode = current;
    // The job's own settings say the opposite.
    Set(sid::rdmFuncSelectTonerSave, 1);
    // With setting 10418 left at its default, judge 891 answers 0.
    EXPECT_EQ(EvaluateBuiltInJudge(ctx_, 891), 0);  // default lock off
    // With setting 10418 at 1, 891 answers 1 and 892 answers 0, although the job's settings show
    // toner saving on and copy protection never set.
    Set(10418, 1);
    EXPECT_EQ(EvaluateBuiltInJudge(ctx_, 891), 1);
    EXPECT_EQ(EvaluateBuiltInJudge(ctx_, 892), 0);
}

// GetTrayOrientationBits returns 1 when the selected source feeds the paper in orientation 0, 2
// when it feeds it in orientation 1, 3 when both, and 0 when neither.
TEST_F(NamedConditions, TrayOrientationBits) {
    struct Case {
        const char* name;
        int cls;
        Settings settings;
        int16_t paper;
        uint16_t bits;
    };
    using namespace sid;
    // In the auto case, tray 1 feeds A4 in orientation 0 and tray 3 feeds it with a non-zero
    // orient setting of 5, giving 1 | 2 = 3; locking tray 3 through rdmTrayLock2 leaves 1.
    const Case cases[] = {
        {"tray 1 portrait", 117, {{rdmTray1Paper, 9}}, 9, 1},
        {"tray 1 landscape", 117, {{rdmTray1Paper, 9}, {rdmTrayOrient0, 1}}, 9, 2},
        {"tray 1 other paper", 117, {{rdmTray1Paper, 8}}, 9, 0},
        {"auto: both feeds", 117,
         {{dmDefaultSource, 7}, {rdmTray1Paper, 9}, {rdmTray3Paper, 9}, {rdmTrayOrient2, 5}}, 9, 3},
        {"auto: landscape tray locked", 117,
         {{dmDefaultSource, 7}, {rdmTray1Paper, 9}, {rdmTray3Paper, 9}, {rdmTrayOrient2, 5}, {rdmTrayLock2, 1}}, 9, 1},
        {"bypass class 165 custom", 165,
         {{dmDefaultSource, 4}, {rdmTray28PaperManual, 390}, {rdmTrayOrient27, 1}}, 449, 2},
        {"bypass multi", 117,
         {{dmDefaultSource, 4}, {rdmSourceOptionTypeMulti, 1}, {rdmTray29PaperMulti, 9}}, 9, 1},
        {"bypass nothing installed", 117, {{dmDefaultSource, 4}, {rdmTray29PaperMulti, 9}}, 9, 0},
        {"tray 2 of class 162 custom", 162, {{dmDefaultSource, 3}, {rdmTray2Paper, 449}, {rdmTrayOrient1, 1}}, 448, 2},
        {"LCT1", 117, {{dmDefaultSource, 11}, {rdmTray26PaperLCT1, 13}}, 13, 1},
        {"unknown source", 117, {{dmDefaultSource, 15}, {rdmTray1Paper, 9}}, 9, 0},
    };
    // Each case starts from Reset, so tray papers and orientations from earlier cases do not
    // count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SetClass(c.cls);
        Apply(c.settings);
        EXPECT_EQ(GetTrayOrientationBits(ctx_, c.paper), c.bits);
    }
}

TEST_F(NamedConditions, TrayPaperAndOrientRecords) {
    Reset();
    Apply({{sid::rdmTray28PaperManual, 5}, {sid::rdmTrayOrient27, 1}, {sid::rdmTray29PaperMulti, 9},
           {sid::rdmTray30PaperExt1, 13}, {sid::rdmTrayOrient29, 1}, {sid::rdmTray5Paper, 12},
           {sid::rdmTray26PaperLCT1, 8}});
    // Both outputs are seeded with -1, so a call that finds no tray leaves them visible as -1.
    int16_t paper = -1;
    int32_t orient = -1;
    // Source 4 with neither the manual nor the multi-purpose option installed writes nothing.
    GetTrayPaperAndOrient(ctx_, 4, &paper, &orient);  // neither bypass present
    EXPECT_EQ(paper, -1);
    EXPECT_EQ(orient, -1);
    GetTrayPaperAndOrient(ctx_, 7, &paper, &orient);
    EXPECT_EQ(paper, -1);
    // With the multi-purpose option installed, source 4 reports its paper 9 and orientation 0.
    Set(sid::rdmSourceOptionTypeMulti, 1);
    GetTrayPaperAndOrient(ctx_, 4, &paper, &orient);
    EXPECT_EQ(paper, 9);
    EXPECT_EQ(orient, 0);
    // For class 147 the manual tray counts as installed and is asked before multi, giving paper 5
    // and orientation 1.
    SetClass(147);  // the manual tray is always there
    GetTrayPaperAndOrient(ctx_, 4, &paper, &orient);
    EXPECT_EQ(paper, 5);
    EXPECT_EQ(orient, 1);
    // Source 286 reads the first external tray, which holds paper 13.
    GetTrayPaperAndOrient(ctx_, 286, &paper, &orient);
    EXPECT_EQ(paper, 13);
    // For class 117, source 261 reads the first large-capacity tray (paper 8); for class 150 it
    // reads the tray 5 paper (12).
    GetTrayPaperAndOrient(ctx_, 261, &paper, &orient);
    EXPECT_EQ(paper, 8);
    SetClass(150);
    GetTrayPaperAndOrient(ctx_, 261, &paper, &orient);
    EXPECT_EQ(paper, 12);
}

// Class 149 has both bypass trays here: manual holds paper 9 in orientation 1, multi holds paper
// 13 in orientation 0.
TEST_F(NamedConditions, TrayHoldsPaperOrientedBypassOfManualClasses) {
    Reset();
    SetClass(149);
    Apply({{sid::rdmTray28PaperManual, 9}, {sid::rdmTrayOrient27, 1}, {sid::rdmSourceOptionTypeMulti, 1},
           {sid::rdmTray29PaperMulti, 13}});
    // The manual tray holds paper 9 in orientation 1, so source 4 answers 1.
    EXPECT_EQ(TrayHoldsPaperOriented(ctx_, 4, 9, 1), 1);
    EXPECT_EQ(TrayHoldsPaperOriented(ctx_, 4, 9, 0), 0);   // manual feed differs: no answer from multi
    EXPECT_EQ(TrayHoldsPaperOriented(ctx_, 4, 13, 1), 0);  // multi feeds orientation 0
    Set(sid::rdmTrayOrient28, 1);
    EXPECT_EQ(TrayHoldsPaperOriented(ctx_, 4, 13, 1), 1);  // manual paper differs: multi answers
    EXPECT_EQ(TrayHoldsPaper(ctx_, 4, 13), 1);
    // An unknown source 99 answers 0 to both questions.
    EXPECT_EQ(TrayHoldsPaperOriented(ctx_, 99, 9, 0), 0);
    EXPECT_EQ(TrayHoldsPaper(ctx_, 99, 9), 0);
    // A negative paper never matches a tray (unsigned against signed).
    Set(sid::rdmTray1Paper, 0xFFFF);
    // The tray holds 0xFFFF, and the asked paper -1 does not match it.
    EXPECT_EQ(TrayHoldsPaper(ctx_, 1, -1), 0);
}

// 30708 dots is the largest accepted page side; poster and scale settings grow a side before the
// check, so 20000 doubled to 40000 fails while 15000 doubled to 30000 passes.
TEST_F(NamedConditions, SourcePageDotLimit) {
    struct Case {
        const char* name;
        Settings settings;
        int expected;
    };
    using namespace sid;
    // Worked cases: 0x8002 doubles 15355 to 30710, one past 30708, so it fails; scale 200 turns
    // width 15355 into 30710, so it fails; scale type 0 uses V = 50, halving 20000 to 10000; scale
    // H = 100 keeps 20000 and poster doubling does not apply.
    const Case cases[] = {
        {"at the limit", {{rdmSrcPaperWidthDot, 30708}, {rdmSrcPaperLengthDot, 30708}}, 1},
        {"one over", {{rdmSrcPaperWidthDot, 30709}, {rdmSrcPaperLengthDot, 100}}, 0},
        {"poster 0x8001 doubles the length", {{rdmSrcPaperWidthDot, 20000}, {rdmSrcPaperLengthDot, 20000},
                                              {rdmFuncSelectNup, 1}, {rdmNUPPOSTKind, 9}, {rdmNUPType, 0x8001}}, 0},
        {"poster 0x8001 doubles the smaller", {{rdmSrcPaperWidthDot, 15000}, {rdmSrcPaperLengthDot, 20000},
                                               {rdmFuncSelectNup, 1}, {rdmNUPPOSTKind, 9}, {rdmNUPType, 0x8001}}, 1},
        {"poster 0x8002 doubles both", {{rdmSrcPaperWidthDot, 15000}, {rdmSrcPaperLengthDot, 15355},
                                        {rdmFuncSelectNup, 1}, {rdmNUPPOSTKind, 9}, {rdmNUPType, 0x8002}}, 0},
        {"not poster kind", {{rdmSrcPaperWidthDot, 20000}, {rdmSrcPaperLengthDot, 20000},
                             {rdmFuncSelectNup, 1}, {rdmNUPPOSTKind, 8}, {rdmNUPType, 0x8001}}, 1},
        {"0x8000 is no poster", {{rdmSrcPaperWidthDot, 20000}, {rdmSrcPaperLengthDot, 20000},
                                 {rdmFuncSelectNup, 1}, {rdmNUPPOSTKind, 9}, {rdmNUPType, 0x8000}}, 1},
        {"scale 200 both", {{rdmSrcPaperWidthDot, 15355}, {rdmSrcPaperLengthDot, 10000},
                            {rdmFuncSelectScale, 1}, {rdmScaleType, 1}, {rdmScaleH, 200}, {rdmScaleV, 50}}, 0},
        {"scale type 0 takes V", {{rdmSrcPaperWidthDot, 10000}, {rdmSrcPaperLengthDot, 20000},
                                  {rdmFuncSelectScale, 1}, {rdmScaleType, 0}, {rdmScaleH, 300}, {rdmScaleV, 50}}, 1},
        {"scale type 2 unscaled", {{rdmSrcPaperWidthDot, 20000}, {rdmSrcPaperLengthDot, 20000},
                                   {rdmFuncSelectScale, 1}, {rdmScaleType, 2}, {rdmScaleH, 400}}, 1},
        {"scale wins over poster", {{rdmSrcPaperWidthDot, 20000}, {rdmSrcPaperLengthDot, 20000},
                                    {rdmFuncSelectScale, 1}, {rdmScaleType, 1}, {rdmScaleH, 100}, {rdmFuncSelectNup, 1},
                                    {rdmNUPPOSTKind, 9}, {rdmNUPType, 0x8001}}, 1},
        // Products beyond 32 bits: wrapped arithmetic would come out negative.
        {"huge width scaled", {{rdmSrcPaperWidthDot, 0x40000000}, {rdmSrcPaperLengthDot, 10},
                               {rdmFuncSelectScale, 1}, {rdmScaleType, 1}, {rdmScaleH, 400}}, 0},
        {"huge poster factor", {{rdmSrcPaperWidthDot, 0x10000000}, {rdmSrcPaperLengthDot, 0x10000000},
                                {rdmFuncSelectNup, 1}, {rdmNUPPOSTKind, 9}, {rdmNUPType, 0x8010}}, 0},
    };
    // Each case starts from Reset, so poster and scale switches from a previous case are off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Apply(c.settings);
        EXPECT_EQ(IsSrcPageWithinDotLimit(ctx_), c.expected);
    }
    Reset();
    // A destination page of 30708 by 30709 fails on its length; at 30708 by 30708 it passes.
    Apply({{sid::rdmDstPaperWidthDot, 30708}, {sid::rdmDstPaperLengthDot, 30709}});
    EXPECT_EQ(IsDstPageWithinDotLimit(ctx_), 0);
    Set(sid::rdmDstPaperLengthDot, 30708);
    EXPECT_EQ(IsDstPageWithinDotLimit(ctx_), 1);
}

// The page sizes in dots the resolution check looks at; output paper 1024 or
// a paper id the bare context has no data for leaves them as set.
class ResolutionCheck : public NamedConditions {
protected:
    // Writes the source and destination page sizes in dots that the resolution check reads.
    void Page(int32_t srcW, int32_t srcL, int32_t dstW, int32_t dstL) {
        Apply({{sid::rdmSrcPaperWidthDot, srcW}, {sid::rdmSrcPaperLengthDot, srcL}, {sid::rdmDstPaperWidthDot, dstW},
               {sid::rdmDstPaperLengthDot, dstL}});
    }
    // Sets setting 10425 to 1 together with the lock code; codes 2 and 4 are used below, and codes
    // 99 and 0 act as no lock.
    void Lock(int32_t code) { Apply({{10425, 1}, {sid::rdmLockDstResolutionBoth, code}}); }
};

// CheckResolutionOver answers 0 when the page fits and 600 when it is over; the dot limit depends
// on the load share: 30708 for share 3, 32124 on the destination side for shares 1 and 2, and
// 32124 on the source side for share 0 with output paper 1024.
TEST_F(ResolutionCheck, WithoutTheLock) {
    struct Case {
        const char* name;
        int32_t quality, share, outPaper;
        int32_t srcW, srcL, dstW, dstL;
        uint16_t expected;
    };
    // Quality 600 answers 0 even for 40000-dot pages, while quality -3 is treated as over and
    // answers 600.
    const Case cases[] = {
        {"600 fits whatever the page", 600, 3, 9, 40000, 40000, 40000, 40000, 0},
        {"negative code counts as over", -3, 3, 9, 100, 100, 30709, 100, 600},
        {"1200, share 3, dst over", 1200, 3, 9, 100, 100, 30709, 100, 600},
        {"1200, share 3, src over", 1200, 3, 9, 100, 30709, 100, 100, 600},
        {"1200, share 3, fits", 1200, 3, 9, 30708, 30708, 30708, 30708, 0},
        {"1200, share 1, wide dst limit", 1200, 1, 9, 40000, 40000, 32124, 32124, 0},
        {"1200, share 2, wide dst limit over", 1200, 2, 9, 100, 100, 32125, 100, 600},
        {"1200, share 0, output 1024 src wide limit", 1200, 0, 1024, 32124, 32124, 40000, 40000, 0},
        {"1200, share 0, output 1024 src over", 1200, 0, 1024, 32125, 100, 100, 100, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Apply({{sid::dmPrintQuality, c.quality}, {sid::rdmLoadShare, c.share}, {sid::rdmOutPaperSize, c.outPaper}});
        Page(c.srcW, c.srcL, c.dstW, c.dstL);
        // Called with target 0, the check reads dmPrintQuality.
        EXPECT_EQ(CheckResolutionOver(ctx_, 0), c.expected);
        // The quality was spread to the other resolution settings.
        EXPECT_EQ(int16_t(Get(sid::rdmDstResolutionW)), c.quality);
        // dmPrintQuality is spread into rdmDstResolutionW and dmYResolution by the check, whatever
        // it answers.
        EXPECT_EQ(int16_t(Get(sid::dmYResolution)), c.quality);
    }
}

TEST_F(ResolutionCheck, TargetOneSpreadsTheDestinationResolution) {
    Reset();
    // dmPrintQuality 600 and rdmDstResolutionW 1200 differ, so the resolution that gets spread
    // shows which one target 1 reads.
    Apply({{sid::dmPrintQuality, 600}, {sid::rdmDstResolutionW, 1200}, {sid::rdmLoadShare, 3}, Paper(9)});
    Page(100, 100, 30709, 100);
    // With target 1, 1200 is read from rdmDstResolutionW and copied to dmPrintQuality and
    // rdmDstResolutionH; the destination width 30709 is over, so it answers 600.
    EXPECT_EQ(CheckResolutionOver(ctx_, 1), 600);
    EXPECT_EQ(int16_t(Get(sid::dmPrintQuality)), 1200);
    EXPECT_EQ(Get(sid::rdmDstResolutionH), 1200);
    // Judge 856 holds when the page fits.
    EXPECT_EQ(EvaluateBuiltInJudge(ctx_, 856), 0);
    // The same settings with a fitting page make judge 856 answer 1.
    Page(100, 100, 100, 100);
    EXPECT_EQ(EvaluateBuiltInJudge(ctx_, 856), 1);
}

TEST_F(ResolutionCheck, UnderTheLock) {
    // Locked 400 (code 2): the target becomes 400 and always fits.
    Reset();
    Apply({{sid::dmPrintQuality, 1200}, {sid::rdmLoadShare, 3}, Paper(9)});
    Page(100, 100, 30709, 100);
    // The lock is set after the page and quality, and still overrides the 1200 quality.
    Lock(2);
    EXPECT_EQ(CheckResolutionOver(ctx_, 0), 0);
    EXPECT_EQ(int16_t(Get(sid::dmPrintQuality)), 400);
    EXPECT_EQ(Get(sid::rdmDstResolutionW), 400);

    // Locked 1200 (code 4) on a page that does not fit.
    struct Case {
        const char* name;
        int target;
        int mode;
        int32_t before;
        uint16_t expected;
    };
    // With lock code 4 and an over page, mode 0 answers 0 only for a held 600; mode 1 answers 0
    // for held 300 and 600 and 600 for 2400; target 0 in mode 1 with 300 answers 0.
    const Case cases[] = {
        {"mode 0, held 600", 0, 0, 600, 0},
        {"mode 0, held 300", 0, 0, 300, 600},
        {"mode 0, held 1200", 0, 0, 1200, 600},
        {"mode 1, held 300", 1, 1, 300, 0},
        {"mode 1, held 600", 1, 1, 600, 0},
        {"mode 1, held 2400", 1, 1, 2400, 600},
        {"mode 1, target 0 held 300", 0, 1, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Apply({{sid::rdmLoadShare, 3}, Paper(9)});
        // The held value goes to rdmDstResolutionW when the target is 1, and to dmPrintQuality
        // otherwise.
        Set(c.target == 1 ? sid::rdmDstResolutionW : sid::dmPrintQuality, c.before);
        Page(100, 100, 30709, 100);
        Lock(4);
        EXPECT_EQ(CheckResolutionOverMode(ctx_, c.target, c.mode), c.expected);
        EXPECT_EQ(int16_t(Get(sid::dmPrintQuality)), 1200);  // the lock was applied and spread
    }
}

// Lock codes 99 and 0 change nothing: quality 1200 on an over page still answers 600 and
// dmPrintQuality stays 1200.
TEST_F(ResolutionCheck, LockCodeWithoutRowIsNoLock) {
    Reset();
    Apply({{sid::dmPrintQuality, 1200}, {sid::rdmLoadShare, 3}, Paper(9)});
    Page(100, 100, 30709, 100);
    Lock(99);
    EXPECT_EQ(CheckResolutionOver(ctx_, 0), 600);
    EXPECT_EQ(int16_t(Get(sid::dmPrintQuality)), 1200);
    Lock(0);
    EXPECT_EQ(CheckResolutionOver(ctx_, 0), 600);
}

// Judge 856 writes settings while evaluating, so the loop checks that a second and third
// evaluation give the first answer and leave dmPrintQuality unchanged.
TEST_F(ResolutionCheck, RepeatedQueriesAreStable) {
    // An evaluation of judge 856 changes settings; asking again answers the same.
    Reset();
    Apply({{sid::rdmDstResolutionW, 1200}, {sid::rdmLoadShare, 3}, Paper(9)});
    Page(100, 100, 30709, 100);
    Lock(4);
    const int32_t first = EvaluateBuiltInJudge(ctx_, 856);
    const int32_t quality = Get(sid::dmPrintQuality);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(EvaluateBuiltInJudge(ctx_, 856), first);
        EXPECT_EQ(Get(sid::dmPrintQuality), quality);
    }
}

}  // namespace
