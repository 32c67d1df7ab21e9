// Named conditions (see named_conditions.h).
#include "common/rules/named_conditions.h"

#include <initializer_list>
#include <iterator>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/paper_geometry.h"
#include "common/rules/capability_queries.h"
#include "common/devmode/public_fields.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

namespace {

// ---- constant tables ------------------------------------------------------------

// Paper codes of the device mode used by the tables below.
enum : uint16_t {
    kLetter = 1,
    kTabloid = 3,
    kLegal = 5,
    kHalfLetter = 6,
    kExecutive = 7,
    kA3 = 8,
    kA4 = 9,
    kA5 = 11,
    kB4 = 12,
    kB5 = 13,
    kFolio = 14,
    kPostcard = 43,
    kA6 = 70,
    kDoublePostcard = 82,
    kB6 = 88,
    k16K = 93,
    // kCustomEntered, kCustomEntered2, kCustomSize and the unnamed codes 384 to 393 are the sizes
    // IsCustomAsked recognises. IsStoredCustom accepts only 384 to 393 and kCustomSize.
    kCustomEntered = 256,
    kCustomEntered2 = 448,
    kCustomSize = 449,
    kA3Wide = 512,
    kFoolscap = 513,
    kF = 514,
    k8K = 517,
};

// Only for these sizes does GetForcedFeedDirection ask the FinBF staple direction; any other size
// forces nothing (0).
constexpr uint16_t kFinBFSizes[] = {kA3, kA4, kB4, kLetter, kLegal, kTabloid, kFolio};
// InFin15Sizes drops 8K and 16K from this list for model class 146.
constexpr uint16_t kFin15Sizes[] = {kA3, kA4,   kB4, kB5,   kLetter, kLegal,     kTabloid,
                                    kF,  kFoolscap, kFolio, k8K, k16K, kExecutive, kA3Wide};
// These are the sizes the MOXEL set and support judges accept, and the sizes
// GetForcedFeedDirection considers when a MOXEL kind is installed.
constexpr uint16_t kMoxelSizes[] = {kA3,     kA4,   kB4,        kB5, kTabloid, kLegal,
                                    kFoolscap, kLetter, kFolio, kExecutive, k8K, k16K};
// MOXEL punch sizes by the installed kind.
constexpr uint16_t kMoxelPunchEU[] = {kA3, kA4, kB4, kB5, kTabloid, kLegal, kFolio, kLetter, kExecutive, k8K, k16K};
// InMoxelPunchSizes picks the EU list for the EU and no-punch kinds first, then this NA2 list,
// then the NE list.
constexpr uint16_t kMoxelPunchNA2[] = {kA3, kA4, kB4, kTabloid, kLegal, kFolio, kLetter, kExecutive};
constexpr uint16_t kMoxelPunchNE[] = {kA3, kA4, kTabloid, kLetter};
// Papers that no tray feeds in orientation 1 (long edge first).
constexpr uint16_t kNoOrientation1[] = {kA3, kB4, kLegal, kTabloid, kF, kFoolscap, kFolio, k8K, kA3Wide};

// Punch positions: paper and its hole patterns (bits 1, 2 and 4).
struct PunchEntry {
    // The paper is matched against the effective paper size as an int.
    uint16_t paper;
    // Bit 1 serves selectors 0 and 1, bit 2 serves 16 and 17, and bit 4 serves 32, 33, 64 and 65.
    // For example, the A3 portrait flags 5 contain bits 1 and 4, so selectors 0 and 32 accept A3
    // but 16 does not.
    uint16_t flags;
};
// Even selectors read this table. A paper missing from it is not supported.
constexpr PunchEntry kPortraitPunch[] = {{kA3, 5},    {kA4, 3},    {kB4, 1},      {kB5, 1}, {kTabloid, 5}, {kLegal, 3},
                                         {kFolio, 3}, {kLetter, 3}, {kExecutive, 3}, {k8K, 1}, {k16K, 1}};
// Odd selectors read this table.
constexpr PunchEntry kLandscapePunch[] = {{kA4, 5}, {kB5, 1}, {kLetter, 5}, {k16K, 1}};

// Fold types: 1 folded by itself and not doubled, 2 by itself and doubled,
// 3 only doubled. The first entry for a paper counts.
struct FoldEntry {
    uint16_t paper;
    // The fold type is 1, 2 or 3; a paper absent from the table is type 0, and every fold judge
    // then gives 0.
    uint8_t type;
};
// The common entries are shared by both tables through this macro, so machine 162's table differs
// only by its A3-wide entries.
#define VDLX_FOLD_COMMON                                                                                        \
    {kA3, 1}, {kB4, 1}, {kTabloid, 1}, {kLegal, 1}, {kA4, 2}, {kLetter, 2}, {kHalfLetter, 3}, {kA5, 3}, {kB5, 3}, \
        {kA6, 3}, {kB6, 3}, {kPostcard, 3}, {kDoublePostcard, 3}, {kExecutive, 3}, {kF, 3}, {kFoolscap, 3},      \
        {kFolio, 3}, {k8K, 3}, {k16K, 3}, {384, 3}, {385, 3}, {386, 3}, {387, 3}, {388, 3}, {389, 3}, {390, 3},  \
        {391, 3}, {392, 3}, {393, 3}, {kCustomEntered, 3}, {kCustomEntered2, 3}
// Machines 144, 158 and 186 use this table, chosen by the machine id setting.
constexpr FoldEntry kFoldTable[] = {VDLX_FOLD_COMMON};
// Machine 162 folds A3 wide by itself; its later type-3 entry is shadowed.
constexpr FoldEntry kFoldTable162[] = {{kA3Wide, 1}, VDLX_FOLD_COMMON, {kA3Wide, 3}};
#undef VDLX_FOLD_COMMON

// Machines 158, 186 and 162 fold from these trays. FoldTrayHolds stops at the first match, so
// their order does not change its answer.
constexpr uint16_t kFoldTrays158[] = {1, 3, 2, 256, kTrayLct};
// Machine 144 uses this list.
constexpr uint16_t kFoldTrays144[] = {1, 3, 2, 256, 261, 262, 263};

template <size_t N>
bool InList(const uint16_t (&list)[N], int paper) {
    // Papers are compared as int, so a negative paper never matches an unsigned table entry.
    for (uint16_t p : list)
        if (int(p) == paper) return true;
    return false;
}

bool InSet(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value) return true;
    return false;
}

// ---- setting reads ------------------------------------------------------------------

bool On(PrinterContext* ctx, uint16_t id) { return GetSettingInt(ctx, id) != 0; }

// Model class and driver type come through DefaultNumber, while the fold tables and fold trays are
// picked by the machine id setting.
int ModelClass(const PrinterContext* ctx) { return int(DefaultNumber(ctx, kDefModelClass)); }
int DriverType(const PrinterContext* ctx) { return int(DefaultNumber(ctx, kDefModelKind)); }

// Classes whose bypass is always the manual tray.
bool ManualClass(int cls) { return InSet(cls, {143, 147, 149, 164, 172}); }

// ---- finishers -------------------------------------------------------------------------

bool Fin15Installed(PrinterContext* ctx) { return On(ctx, sid::rdmOutputOptionType15); }
bool FinBFInstalled(PrinterContext* ctx) { return On(ctx, sid::rdmOutputOptionTypeFinBF); }

struct MoxelKinds {
    bool fin3NoPunch, na2, eu, ne, noPunch, fin1Dom;
    // Any kind flag counts as installed, including fin3NoPunch, which PunchCheck and the punch
    // branch of GetForcedFeedDirection then turn away.
    bool Installed() const { return fin3NoPunch || na2 || eu || ne || noPunch || fin1Dom; }
};
// Each call reads the six settings afresh, in the order of the fields.
MoxelKinds ReadMoxel(PrinterContext* ctx) {
    return {On(ctx, sid::rdmOutputOption2TypeFIN3NoPunch), On(ctx, sid::rdmOutputOption2TypeFIN4NA2),
            On(ctx, sid::rdmOutputOption2TypeFIN4EU),      On(ctx, sid::rdmOutputOption2TypeFIN4NE),
            On(ctx, sid::rdmOutputOption2TypeFIN4NoPunch), On(ctx, sid::rdmOutputOption2TypeFin1Dom)};
}

bool InFin15Sizes(PrinterContext* ctx, int paper) {
    // For class 146, 8K and 16K are excluded before the list is consulted.
    if (ModelClass(ctx) == 146 && (paper == k8K || paper == k16K)) return false;
    return InList(kFin15Sizes, paper);
}

bool InMoxelPunchSizes(const MoxelKinds& k, int paper) {
    // When several kind flags are on, this order decides which list applies.
    if (k.eu || k.noPunch) return InList(kMoxelPunchEU, paper);
    if (k.na2) return InList(kMoxelPunchNA2, paper);
    if (k.ne) return InList(kMoxelPunchNE, paper);
    return false;
}

// ---- tray records ------------------------------------------------------------------------

struct TrayRecord {
    uint16_t paper;
    uint16_t orient;
    // A lock id of 0 means the tray has no lock setting, so AutoWalk always includes it.
    uint16_t lock;  // 0: none
};
constexpr TrayRecord kTray1{sid::rdmTray1Paper, sid::rdmTrayOrient0, sid::rdmTrayLock0};
constexpr TrayRecord kTray2{sid::rdmTray2Paper, sid::rdmTrayOrient1, sid::rdmTrayLock1};
constexpr TrayRecord kTray3{sid::rdmTray3Paper, sid::rdmTrayOrient2, sid::rdmTrayLock2};
constexpr TrayRecord kTray4{sid::rdmTray4Paper, sid::rdmTrayOrient3, sid::rdmTrayLock3};
constexpr TrayRecord kTray5{sid::rdmTray5Paper, sid::rdmTrayOrient4, sid::rdmTrayLock4};
constexpr TrayRecord kTray6{sid::rdmTray6Paper, sid::rdmTrayOrient5, sid::rdmTrayLock5};
constexpr TrayRecord kTray7{sid::rdmTray7Paper, sid::rdmTrayOrient6, sid::rdmTrayLock6};
constexpr TrayRecord kLct1{sid::rdmTray26PaperLCT1, sid::rdmTrayOrient25, sid::rdmTrayLock25};
constexpr TrayRecord kLct2{sid::rdmTray27PaperLCT2, sid::rdmTrayOrient26, sid::rdmTrayLock26};
constexpr TrayRecord kManual{sid::rdmTray28PaperManual, sid::rdmTrayOrient27, sid::rdmTrayLock27};
constexpr TrayRecord kMulti{sid::rdmTray29PaperMulti, sid::rdmTrayOrient28, sid::rdmTrayLock28};
// The external tray has no lock. GetTrayPaperAndOrient reaches it only for kTrayExternal, and it
// is not part of the automatic walk.
constexpr TrayRecord kExt1{sid::rdmTray30PaperExt1, sid::rdmTrayOrient29, 0};

// The record of a named source that is always present (1, 3, 2, 256, 261,
// 262, 263, 11), or null.
const TrayRecord* FixedTray(PrinterContext* ctx, int tray) {
    switch (tray) {
        case 1: return &kTray1;
        // Tray value 3 reads the second tray's settings and tray value 2 the third's.
        case 3: return &kTray2;
        case 2: return &kTray3;
        case 256: return &kTray4;
        case 261: {
            int cls = ModelClass(ctx);
            // For classes other than 144 and 150, tray 261 reads the same settings as kTrayLct.
            return (cls == 144 || cls == 150) ? &kTray5 : &kLct1;
        }
        case 262: return &kTray6;
        case 263: return &kTray7;
        case kTrayLct: return &kLct1;
        // Auto, bypass and external are not fixed trays; callers handle them before this switch.
        default: return nullptr;
    }
}

// A tray paper compares as unsigned 16-bit against the signed 16-bit paper.
bool PaperIs(PrinterContext* ctx, const TrayRecord& t, int16_t paper) {
    // The tray paper is read as unsigned 16-bit, so only papers 0 to 32767 can match. A stored
    // 0xFFFF becomes 65535 and never matches p = -1, which is also the preset value callers use
    // for an unknown tray.
    return int(uint16_t(GetSettingInt(ctx, t.paper))) == int(paper);
}
int32_t OrientOf(PrinterContext* ctx, const TrayRecord& t) { return GetSettingInt(ctx, t.orient); }
// Orientation 0 gives bit 1, and any other orientation gives bit 2; these are the b bits of
// StapleCheck and PunchCheck.
uint16_t OrientBit(PrinterContext* ctx, const TrayRecord& t) { return OrientOf(ctx, t) == 0 ? 1 : 2; }

bool IsCustomAsked(int paper) {
    return paper == kCustomEntered || (paper >= 384 && paper <= 393) || paper == kCustomEntered2 ||
           paper == kCustomSize;
}
// kCustomEntered and kCustomEntered2 are asked-for custom sizes that are never stored in a tray.
bool IsStoredCustom(int paper) { return (paper >= 384 && paper <= 393) || paper == kCustomSize; }
bool HoldsStoredCustom(PrinterContext* ctx, const TrayRecord& t) {
    return IsStoredCustom(int(uint16_t(GetSettingInt(ctx, t.paper))));
}
// Classes 162 and 165 match any stored custom size in trays 1, 3, 2 and 256
// (165 also in the bypass) when a custom size is asked.
bool CustomRuleApplies(PrinterContext* ctx, int16_t paper) {
    int cls = ModelClass(ctx);
    // Whether the rule applies depends only on the model class and the asked paper; each caller
    // then decides which trays use it.
    return (cls == 162 || cls == 165) && IsCustomAsked(paper);
}

bool ManualPresent(PrinterContext* ctx) {
    // The manual tray counts as present for a manual-class model even when its option setting is
    // off.
    return ManualClass(ModelClass(ctx)) || On(ctx, sid::rdmSourceOptionTypeManual);
}

// The trays of the automatic selection that are present and not locked, in
// their order; returns the count.
int AutoWalk(PrinterContext* ctx, const TrayRecord* out[11]) {
    // The capacity of 11 is the 7 fixed trays plus LCT1, LCT2, Multi and Manual. A record can
    // appear twice, such as kLct1 through tray 261 and again through the LCT1 option. Each caller
    // only looks for a match or ORs bits, so a duplicate changes nothing.
    int n = 0;
    auto add = [&](const TrayRecord* t) {
        // A tray whose lock setting is nonzero is left out of the automatic selection.
        if (t->lock == 0 || GetSettingInt(ctx, t->lock) == 0) out[n++] = t;
    };
    for (int tray : {1, 3, 2, 256, 261, 262, 263}) add(FixedTray(ctx, tray));
    if (On(ctx, sid::rdmSourceOptionTypeLCT1)) add(&kLct1);
    if (On(ctx, sid::rdmSourceOptionTypeLCT2)) add(&kLct2);
    if (On(ctx, sid::rdmSourceOptionTypeMulti)) add(&kMulti);
    if (ManualPresent(ctx)) add(&kManual);
    return n;
}

bool IsFirstFourTray(int tray) { return tray == 1 || tray == 3 || tray == 2 || tray == 256; }

// ---- staple and punch checks --------------------------------------------------------------

bool StapleCheck(PrinterContext* ctx, uint16_t b, int o) {
    // b holds the orientation bits of the trays that hold the paper, and o is the print
    // orientation. The staple types are compared as character codes. For example, b = 1 and o = 0
    // pass for type 'A' but fail for 'B'.
    bool b1 = b & 1, b2 = b & 2;
    switch (GetSettingInt(ctx, sid::rdmStapleType)) {
        case '1':
        case '2': return true;
        case 'A': return (b1 && o == 0) || (b2 && o == 1);
        case 'B':
        case 'C': return (b1 && o == 1) || (b2 && o == 0);
        // Any other staple type gives false.
        default: return false;
    }
}

bool PunchKindAllows(const MoxelKinds& m, int k) {
    // The kinds are checked in this order. When no kind flag is on, any punch type passes, though
    // PunchCheck has already turned that case away.
    if (m.fin1Dom || m.eu) return k >= 1 && k <= 3;
    if (m.na2) return (k >= 1 && k <= 3) || (k >= 17 && k <= 19);
    if (m.ne) return k >= 33 && k <= 35;
    if (m.noPunch) return k >= 49 && k <= 51;
    return true;
}

bool PunchCheck(PrinterContext* ctx, int p, uint16_t b, int o) {
    MoxelKinds m = ReadMoxel(ctx);
    // A missing tray orientation (b == 0), a size outside the kind's list or a fin3NoPunch unit
    // ends the check before the punch type is read.
    if (m.fin3NoPunch || !m.Installed() || !InMoxelPunchSizes(m, p) || b == 0) return false;
    int k = GetSettingInt(ctx, sid::rdmPunchType);
    if (!PunchKindAllows(m, k)) return false;
    // The EU, Fin1Dom and no-punch kinds use the 0 and 1 selectors for two holes; NA2 uses 16 and
    // 17. For the NE kind both lambdas give false.
    bool e = m.fin1Dom || m.eu || m.noPunch;
    bool b1 = b & 1, b2 = b & 2;
    // Two-hole patterns: the EU kinds use selectors 0/1, NA2 16/17.
    auto twoHolePortrait = [&] {
        return e ? IsPunchSizeSupported(ctx, p, 0) != 0 : (m.na2 && IsPunchSizeSupported(ctx, p, 16));
    };
    auto twoHoleLandscape = [&] {
        return e ? IsPunchSizeSupported(ctx, p, 1) != 0 : (m.na2 && IsPunchSizeSupported(ctx, p, 17));
    };
    switch (k) {
        case 1:
        // Types 1 and 49 need an orientation-0 tray when printing in orientation 0, or an
        // orientation-1 tray when printing in orientation 1.
        case 49:
            if (b1 && o == 0) return twoHolePortrait();
            if (b2 && o == 1) return twoHoleLandscape();
            return false;
        case 2:
        case 3:
        case 50:
        case 51:
            // Types 2, 3, 50 and 51 pair them the other way round: an orientation-0 tray with
            // print orientation 1, and the reverse.
            if (b1 && o == 1) return twoHolePortrait();
            if (b2 && o == 0) return twoHoleLandscape();
            return false;
        case 17:
            // For type 17, an orientation-1 tray with print orientation 1 passes without a table
            // check. b = 1 with o = 0 is decided by selector 32.
            if (b2 && o == 1) return true;
            if (b1 && o == 0) return IsPunchSizeSupported(ctx, p, 32);
            return false;
        case 18:
        case 19:
            if (b2 && o == 0) return IsPunchSizeSupported(ctx, p, 33);
            if (b1 && o == 1) return IsPunchSizeSupported(ctx, p, 32);
            return false;
        case 33:
            // Type 33 follows the same shape as type 17, with the NE selectors 64 and 65.
            if (b2 && o == 1) return true;
            if (b1 && o == 0) return IsPunchSizeSupported(ctx, p, 64);
            return false;
        case 34:
        case 35:
            if (b2 && o == 0) return IsPunchSizeSupported(ctx, p, 65);
            if (b1 && o == 1) return IsPunchSizeSupported(ctx, p, 64);
            return false;
        default: return false;
    }
}

// ---- same paper, fold -------------------------------------------------------------------------

// Classes that keep automatic selection as the main source of the
// same-paper judges (145 and 148 only with driver type 1).
bool KeepsAutoSelection(PrinterContext* ctx) {
    // All other classes replace automatic selection with tray 1 in SamePaperAs.
    int cls = ModelClass(ctx);
    if (InSet(cls, {113, 117, 142, 144, 146, 149, 150, 151, 158, 160, 162, 164, 165, 166, 167, 170, 172, 174, 175,
                    179, 186}))
        return true;
    return (cls == 145 || cls == 148) && DriverType(ctx) == 1;
}

int32_t SamePaperAs(PrinterContext* ctx, uint16_t otherTraySetting) {
    // q and r keep -1 when the other setting names no known tray. Paper -1 never matches in
    // PaperIs, so the judge then gives 0.
    int16_t q = -1;
    int32_t r = -1;
    GetTrayPaperAndOrient(ctx, GetSettingInt(ctx, otherTraySetting), &q, &r);
    int main = GetSettingInt(ctx, sid::dmDefaultSource);
    if (main == kTrayAuto && !KeepsAutoSelection(ctx)) main = 1;
    // The other tray's paper and orientation must both be found in the main source; with automatic
    // selection, any tray in the walk counts.
    return TrayHoldsPaperOriented(ctx, main, q, r);
}

const FoldEntry* FoldTableOf(PrinterContext* ctx, int* count) {
    // Any other machine has no fold table, so every paper's fold type is 0 and both fold judges
    // give 0.
    switch (GetSettingInt(ctx, sid::rdmMachineID)) {
        case 144:
        case 158:
        case 186: *count = int(std::size(kFoldTable)); return kFoldTable;
        case 162: *count = int(std::size(kFoldTable162)); return kFoldTable162;
        default: *count = 0; return nullptr;
    }
}

// The fold source trays of the machine; returns the count.
int FoldTrays(PrinterContext* ctx, const uint16_t** trays) {
    switch (GetSettingInt(ctx, sid::rdmMachineID)) {
        case 158:
        case 186:
        case 162: *trays = kFoldTrays158; return int(std::size(kFoldTrays158));
        case 144: *trays = kFoldTrays144; return int(std::size(kFoldTrays144));
        default: *trays = nullptr; return 0;
    }
}

// Some fold source tray holds, in orientation 0, the paper p (wantType 0) or
// a paper of fold type wantType.
bool FoldTrayHolds(PrinterContext* ctx, int p, int wantType) {
    const uint16_t* trays = nullptr;
    int n = FoldTrays(ctx, &trays);
    for (int i = 0; i < n; ++i) {
        int16_t paper = -1;
        int32_t orient = -1;
        GetTrayPaperAndOrient(ctx, trays[i], &paper, &orient);
        // Only trays fed in orientation 0 count for folding.
        if (orient != 0) continue;
        // With wantType 0 the exact paper must be held. Otherwise any paper of that fold type
        // counts, such as A4 or Letter when wantType is 2.
        if (wantType == 0 ? paper == p : GetFoldPaperType(ctx, paper) == wantType) return true;
    }
    return false;
}

bool BypassUsed(PrinterContext* ctx) {
    // The bypass counts as used when it is the main source, when an enabled cover, mark,
    // back-cover or reverse-cover function takes paper from it, or when chapter printing uses it
    // for any of its trays.
    if (GetSettingInt(ctx, sid::dmDefaultSource) == kTrayBypass) return true;
    struct Use {
        uint16_t tray, sw;
    };
    const Use uses[] = {{sid::rdmCoverInputTray, sid::rdmFuncSelectCover},
                        {sid::rdmMPInputTray, sid::rdmFuncSelectMark},
                        {sid::rdmBackCoverInputTray, sid::rdmFuncSelectBack},
                        {sid::rdmReverseCoverInputTray, sid::rdmFuncSelectReverseCover}};
    // A function counts only when its switch is exactly 1.
    for (const Use& u : uses)
        if (GetSettingInt(ctx, u.sw) == 1 && GetSettingInt(ctx, u.tray) == kTrayBypass) return true;
    if (GetSettingInt(ctx, sid::rdmFuncSelectChapter) == 1) {
        for (uint16_t id : {sid::wdmChapterTray, sid::wdmChapterUseTray1, sid::wdmChapterUseTray2,
                            sid::wdmChapterUseTray3, sid::wdmChapterUseTray4, sid::wdmChapterUseTray5,
                            sid::wdmChapterUseTray6, sid::wdmChapterUseTray7})
            if (GetSettingInt(ctx, id) == kTrayBypass) return true;
    }
    return false;
}

// side 1: fold right or left; side 0: fold at the bottom.
bool FoldCheck(PrinterContext* ctx, int side) {
    // Any use of the bypass rules out folding altogether.
    if (BypassUsed(ctx)) return false;
    const int p = GetEffectivePaperSize(ctx);
    const int o = JudgePrintPaperOrient(ctx);
    switch (GetFoldPaperType(ctx, p)) {
        // Type 1 folds only on the side that equals the print orientation, and only when a fold
        // tray holds that very paper.
        case 1: return side == o && FoldTrayHolds(ctx, p, 0);
        // For type 2 on the other side, a tray with a type-1 paper must supply the doubled sheet.
        // For example, A4 (type 2) with side 0 and o = 1 needs a type-1 paper such as A3 in a fold
        // tray.
        case 2: return side == o ? FoldTrayHolds(ctx, p, 0) : FoldTrayHolds(ctx, p, 1);
        // Type 3 is only doubled, so a tray must hold a paper of type 1 or 2.
        case 3: return FoldTrayHolds(ctx, p, 1) || FoldTrayHolds(ctx, p, 2);
        default: return false;
    }
}

// ---- dot limits ---------------------------------------------------------------------------------

constexpr int32_t kDotLimit = 30708;
// The wide limit applies only above 600 dpi when the load share is 0 to 2; see
// CheckResolutionOverMode.
constexpr int32_t kWideDotLimit = 32124;

bool DstWithin(PrinterContext* ctx, int32_t limit) {
    // Both width and length must be within the limit.
    return GetSettingInt(ctx, sid::rdmDstPaperWidthDot) <= limit &&
           GetSettingInt(ctx, sid::rdmDstPaperLengthDot) <= limit;
}
bool SrcWithinWide(PrinterContext* ctx) {
    return GetSettingInt(ctx, sid::rdmSrcPaperWidthDot) <= kWideDotLimit &&
           GetSettingInt(ctx, sid::rdmSrcPaperLengthDot) <= kWideDotLimit;
}

// GetForcedFeedDirection's judges test only for 1 (portrait feed) and 2 (landscape feed), so 0 and
// 3 both mean that no direction is forced. Staple off always gives 3.
int FinStapleDirection(PrinterContext* ctx, int o, bool finBF) {
    if (!On(ctx, sid::rdmFuncSelectStaple)) return 3;
    switch (GetSettingInt(ctx, sid::rdmStapleType)) {
        case '1':
        case '2': return finBF ? 0 : 3;
        case '!':
        case '"': return finBF ? 3 : 0;
        case 'A': return o == 1 ? 2 : 1;
        case 'D': return finBF ? 1 : 0;
        case 'B':
        case 'C': return o == 1 ? 1 : 2;
        default: return 0;
    }
}

}  // namespace

// ---- public operations ------------------------------------------------------------------------------

int JudgePrintPaperOrient(PrinterContext* ctx) {
    // A portrait job (dmOrientation 1) normally prints in orientation 0 and any other job in 1.
    // The listed N-up types and duplex types of 17 and above swap this: a portrait job with N-up
    // type 4 gives 1.
    const bool portrait = GetSettingInt(ctx, sid::dmOrientation) == 1;
    if (GetSettingInt(ctx, sid::rdmFuncSelectNup) == 1) {
        // The N-up type is read as unsigned 16-bit before the ranges are checked.
        int t = uint16_t(GetSettingInt(ctx, sid::rdmNUPType));
        if ((t >= 1 && t <= 18) || (t >= 129 && t <= 130) || (t >= 161 && t <= 164)) return portrait ? 1 : 0;
    }
    if (GetSettingInt(ctx, sid::rdmFuncSelectDuplex) == 1 && GetSettingInt(ctx, sid::rdmDuplexType) >= 17)
        return portrait ? 1 : 0;
    return portrait ? 0 : 1;
}

int GetForcedFeedDirection(PrinterContext* ctx) {
    const int p = GetEffectivePaperSize(ctx);
    // The first installed finisher decides, in the order FinBF, Fin15, MOXEL. An unsupported size
    // under that finisher gives 0 without consulting the next one.
    if (FinBFInstalled(ctx)) {
        if (!InList(kFinBFSizes, p)) return 0;
        return FinStapleDirection(ctx, JudgePrintPaperOrient(ctx), true);
    }
    if (Fin15Installed(ctx)) {
        if (!InFin15Sizes(ctx, p)) return 0;
        return FinStapleDirection(ctx, JudgePrintPaperOrient(ctx), false);
    }
    MoxelKinds m = ReadMoxel(ctx);
    if (m.Installed()) {
        if (!InList(kMoxelSizes, p)) return 0;
        const int o = JudgePrintPaperOrient(ctx);
        // With punching on, the punch type decides the direction, except on a fin3NoPunch unit.
        // Punch types outside both lists fall back to the staple direction.
        if (!m.fin3NoPunch && On(ctx, sid::rdmFuncSelectPunch)) {
            int k = GetSettingInt(ctx, sid::rdmPunchType);
            if (InSet(k, {1, 17, 33, 49})) return o == 1 ? 2 : 1;
            if (InSet(k, {2, 3, 18, 19, 34, 35, 50, 51})) return o == 1 ? 1 : 2;
        }
        return FinStapleDirection(ctx, o, false);
    }
    return 0;
}

int IsDstPageWithinDotLimit(PrinterContext* ctx) { return DstWithin(ctx, kDotLimit) ? 1 : 0; }

int IsSrcPageWithinDotLimit(PrinterContext* ctx) {
    // 64-bit products: extreme sizes and factors must not overflow.
    int64_t w = GetSettingInt(ctx, sid::rdmSrcPaperWidthDot);
    int64_t l = GetSettingInt(ctx, sid::rdmSrcPaperLengthDot);
    // With scaling, type 2 leaves the size as it is, type 1 applies H to both sides, and other
    // types apply H to width and V to length. For example, 4000 by 6000 dots at type 1 and H 50
    // gives 2000 by 3000.
    if (On(ctx, sid::rdmFuncSelectScale)) {
        int32_t type = GetSettingInt(ctx, sid::rdmScaleType);
        if (type != 2) {
            int64_t h = int16_t(GetSettingInt(ctx, sid::rdmScaleH));
            int64_t v = type == 1 ? h : int64_t(int16_t(GetSettingInt(ctx, sid::rdmScaleV)));
            w = w * h / 100;
            l = l * v / 100;
        }
    } else if (On(ctx, sid::rdmFuncSelectNup) && GetSettingInt(ctx, sid::rdmNUPPOSTKind) == 9) {
        uint16_t t = uint16_t(GetSettingInt(ctx, sid::rdmNUPType));
        // When the N-up type is above 0x8000, n = t - 0x8000. An n of 1 doubles the shorter side:
        // w 5000 and l 7000 become w 10000. Any other n multiplies both sides by n.
        if (t > 0x8000) {
            int64_t n = t - 0x8000;
            if (n == 1) {
                if (w < l) w *= 2;
                else l *= 2;
            } else {
                w *= n;
                l *= n;
            }
        }
    }
    return (w <= kDotLimit && l <= kDotLimit) ? 1 : 0;
}

// The check changes the context. Under a resolution lock it writes the locked resolution, and it
// always recomputes the paper settings in dots before testing them. It answers 0 when the page
// fits and 600 when it does not.
uint16_t CheckResolutionOverMode(PrinterContext* ctx, int target, int mode) {
    if (!ctx) return 0;
    // Target 1 checks the destination width resolution; any other target checks the print quality.
    const uint16_t targetId = target == 1 ? sid::rdmDstResolutionW : sid::dmPrintQuality;
    // Under the resolution lock the locked resolution replaces the target.
    // A lock code without a row of the resolution table is no lock.
    bool locked = false;
    uint32_t before = 0;
    if (IsFunctionAvailable(ctx, kFunctionAdminLocks) && IsResolutionLocked(ctx)) {
        const ResolutionEntry* row = FindResolution(int16_t(GetSettingInt(ctx, sid::rdmLockDstResolutionBoth)));
        if (row) {
            locked = true;
            // The previous value is captured before it is overwritten. The print quality is read
            // as signed 16-bit, so its sign is kept in the comparisons below.
            before =
                uint32_t(target == 1 ? GetSettingInt(ctx, targetId) : int32_t(int16_t(GetSettingInt(ctx, targetId))));
            if (target == 1) SetDstResolutionW(row->xDpi, ctx);
            else SetPrintQuality(row->xDpi, ctx);
        }
    }
    // The resolution spread to its companion settings.
    if (target == 1) SpreadResolution(ctx);
    else SpreadPrintQuality(ctx);
    // Recompute the source and destination pages in dots.
    const uint32_t fields = uint32_t(GetSettingInt(ctx, sid::dmFields));
    // For print quality, a device mode with both paper length and paper width fields gives the
    // dimensions directly. Otherwise the paper size code is applied again.
    if (target == 0 && (fields & kDmPaperLength) && (fields & kDmPaperWidth))
        PaperDimsFromDevmode(ctx->devmode, ctx);
    else
        ApplyPaperSize(uint32_t(GetSettingInt(ctx, sid::dmPaperSize)), sid::dmPaperSize, ctx, ctx->devmode);
    ApplyOutputPaperSize(uint32_t(GetSettingInt(ctx, sid::rdmOutPaperSize)), sid::rdmOutPaperSize, ctx, ctx->devmode);
    // Does the page fit at that resolution?
    bool fits;
    const uint32_t quality = uint32_t(int32_t(int16_t(GetSettingInt(ctx, sid::dmPrintQuality))));
    const int32_t share = GetSettingInt(ctx, sid::rdmLoadShare);
    // The quality is sign-extended before the unsigned comparison, so a quality of -1 becomes
    // 0xFFFFFFFF and is tested against the dot limits instead of passing.
    if (quality <= 600) {
        fits = true;
    } else if (share >= 0 && share <= 2) {
        // With a load share of 0 to 2 the wide limit applies: to the source page when the output
        // paper follows the job, and otherwise to the destination page.
        fits = GetSettingInt(ctx, sid::rdmOutPaperSize) == kOutPaperOfJob ? SrcWithinWide(ctx) : DstWithin(ctx, kWideDotLimit);
    } else {
        fits = IsDstPageWithinDotLimit(ctx) && IsSrcPageWithinDotLimit(ctx);
    }
    // 5, 6.
    uint16_t answer = fits ? 0 : 600;
    // Under a lock, mode 1 clears the answer when the earlier resolution was 600 or below; mode 0
    // clears it only when it was exactly 600. For example, an earlier 300 gives 0 in mode 1 and
    // 600 in mode 0.
    if (answer && locked && (mode == 1 ? before <= 600 : before == 600)) answer = 0;
    return answer;
}

uint16_t CheckResolutionOver(PrinterContext* ctx, int target) { return CheckResolutionOverMode(ctx, target, 0); }

int TrayHoldsPaper(PrinterContext* ctx, int tray, int16_t p) {
    // With automatic selection, any unlocked present tray holding the paper counts, whatever its
    // orientation.
    if (tray == kTrayAuto) {
        const TrayRecord* walk[11];
        int n = AutoWalk(ctx, walk);
        for (int i = 0; i < n; ++i)
            if (PaperIs(ctx, *walk[i], p)) return 1;
        return 0;
    }
    if (IsFirstFourTray(tray)) {
        const TrayRecord& t = *FixedTray(ctx, tray);
        // For classes 162 and 165 asking a custom size, any stored custom size in the tray
        // matches, not only the same code.
        if (CustomRuleApplies(ctx, p)) return HoldsStoredCustom(ctx, t) ? 1 : 0;
        return PaperIs(ctx, t, p) ? 1 : 0;
    }
    if (tray == kTrayBypass) {
        const int cls = ModelClass(ctx);
        // On a manual-class model a manual-tray match answers 1 at once. A mismatch falls through
        // to the class 165 and option checks.
        if (ManualClass(cls) && PaperIs(ctx, kManual, p)) return 1;
        if (cls == 165) {
            if (CustomRuleApplies(ctx, p)) return HoldsStoredCustom(ctx, kManual) ? 1 : 0;
            return PaperIs(ctx, kManual, p) ? 1 : 0;
        }
        if (On(ctx, sid::rdmSourceOptionTypeManual)) return PaperIs(ctx, kManual, p) ? 1 : 0;
        // Without a manual tray the bypass is the multi tray, if that option is on.
        return (On(ctx, sid::rdmSourceOptionTypeMulti) && PaperIs(ctx, kMulti, p)) ? 1 : 0;
    }
    // Trays 261 to 263 and kTrayLct are read from their fixed records; any other tray value gives
    // 0.
    if (const TrayRecord* t = FixedTray(ctx, tray)) return PaperIs(ctx, *t, p) ? 1 : 0;
    return 0;
}

int TrayHoldsPaperOriented(PrinterContext* ctx, int tray, int16_t p, int32_t o) {
    auto match = [&](const TrayRecord& t) { return OrientOf(ctx, t) == o && PaperIs(ctx, t, p); };
    if (tray == kTrayAuto) {
        const TrayRecord* walk[11];
        int n = AutoWalk(ctx, walk);
        for (int i = 0; i < n; ++i)
            if (match(*walk[i])) return 1;
        return 0;
    }
    if (IsFirstFourTray(tray)) {
        const TrayRecord& t = *FixedTray(ctx, tray);
        // The orientation must match even when the custom-size rule applies.
        if (OrientOf(ctx, t) != o) return 0;
        if (CustomRuleApplies(ctx, p)) return HoldsStoredCustom(ctx, t) ? 1 : 0;
        return PaperIs(ctx, t, p) ? 1 : 0;
    }
    if (tray == kTrayBypass) {
        const int cls = ModelClass(ctx);
        if (ManualClass(cls)) {
            // Unlike TrayHoldsPaper, a manual-class model whose manual tray has a different
            // orientation answers 0 here without trying the other bypass checks.
            if (OrientOf(ctx, kManual) != o) return 0;
            if (PaperIs(ctx, kManual, p)) return 1;
        }
        if (cls == 165) {
            if (CustomRuleApplies(ctx, p)) return HoldsStoredCustom(ctx, kManual) ? 1 : 0;
            return match(kManual) ? 1 : 0;
        }
        if (On(ctx, sid::rdmSourceOptionTypeManual)) return match(kManual) ? 1 : 0;
        return (On(ctx, sid::rdmSourceOptionTypeMulti) && match(kMulti)) ? 1 : 0;
    }
    if (const TrayRecord* t = FixedTray(ctx, tray)) return match(*t) ? 1 : 0;
    return 0;
}

uint16_t GetTrayOrientationBits(PrinterContext* ctx, int16_t p) {
    // Only the main source is examined. The result ORs bit 1 for orientation-0 trays and bit 2 for
    // the others, so two automatic trays holding A4 in orientations 0 and 1 give 3.
    const int s = GetSettingInt(ctx, sid::dmDefaultSource);
    if (s == kTrayAuto) {
        const TrayRecord* walk[11];
        int n = AutoWalk(ctx, walk);
        uint16_t bits = 0;
        for (int i = 0; i < n; ++i)
            if (PaperIs(ctx, *walk[i], p)) bits |= OrientBit(ctx, *walk[i]);
        return bits;
    }
    if (IsFirstFourTray(s)) {
        const TrayRecord& t = *FixedTray(ctx, s);
        bool holds = CustomRuleApplies(ctx, p) ? HoldsStoredCustom(ctx, t) : PaperIs(ctx, t, p);
        return holds ? OrientBit(ctx, t) : 0;
    }
    if (s == kTrayBypass) {
        const int cls = ModelClass(ctx);
        if (cls == 165) {
            bool holds = CustomRuleApplies(ctx, p) ? HoldsStoredCustom(ctx, kManual) : PaperIs(ctx, kManual, p);
            return holds ? OrientBit(ctx, kManual) : 0;
        }
        // Here ManualPresent also admits the manual option setting, where TrayHoldsPaper checks
        // the manual class and the option separately.
        if (ManualPresent(ctx)) return PaperIs(ctx, kManual, p) ? OrientBit(ctx, kManual) : 0;
        if (On(ctx, sid::rdmSourceOptionTypeMulti)) return PaperIs(ctx, kMulti, p) ? OrientBit(ctx, kMulti) : 0;
        return 0;
    }
    if (const TrayRecord* t = FixedTray(ctx, s)) return PaperIs(ctx, *t, p) ? OrientBit(ctx, *t) : 0;
    return 0;
}

void GetTrayPaperAndOrient(PrinterContext* ctx, int tray, int16_t* paper, int32_t* orientation) {
    const TrayRecord* t = nullptr;
    if (tray == kTrayBypass) {
        if (ManualPresent(ctx)) t = &kManual;
        else if (On(ctx, sid::rdmSourceOptionTypeMulti)) t = &kMulti;
    } else if (tray == kTrayExternal) {
        t = &kExt1;
    } else {
        t = FixedTray(ctx, tray);
    }
    // When no record fits the tray, both outputs are left as the caller preset them.
    if (!t) return;
    // The paper is narrowed to 16 bits.
    if (paper) *paper = int16_t(GetSettingInt(ctx, t->paper));
    if (orientation) *orientation = OrientOf(ctx, *t);
}

int IsPunchSizeSupported(PrinterContext* ctx, int paper, int selector) {
    MoxelKinds m = ReadMoxel(ctx);
    bool present;
    uint16_t bit;
    // The selector chooses the kind that must be installed and the flag bit to test.
    switch (selector) {
        case 0:
        case 1: present = m.eu || m.noPunch; bit = 1; break;
        case 16:
        case 17: present = m.na2; bit = 2; break;
        case 32:
        case 33: present = m.na2; bit = 4; break;
        case 64:
        case 65: present = m.ne; bit = 4; break;
        default: return 0;
    }
    if (!present) return 0;
    // Odd selectors read the landscape table. For example, with an EU kind, Letter and selector 1
    // find flags 5, and bit 1 is set, so the answer is 1.
    const bool landscape = selector & 1;
    const PunchEntry* table = landscape ? kLandscapePunch : kPortraitPunch;
    const size_t n = landscape ? std::size(kLandscapePunch) : std::size(kPortraitPunch);
    for (size_t i = 0; i < n; ++i)
        if (int(table[i].paper) == paper) return (table[i].flags & bit) ? 1 : 0;
    return 0;
}

int GetFoldPaperType(PrinterContext* ctx, int paper) {
    int n = 0;
    const FoldEntry* table = FoldTableOf(ctx, &n);
    // The first entry for the paper wins, so in machine 162's table A3 wide is type 1.
    for (int i = 0; i < n; ++i)
        if (int(table[i].paper) == paper) return table[i].type;
    return 0;
}

int32_t EvaluateBuiltInJudge(PrinterContext* ctx, uint16_t id) {
    if (!ctx || id < kFirstBuiltInJudge || id > kLastBuiltInJudge) return 0;
    // Judges that need neither the printed paper nor the feed bits.
    switch (id) {
        case kJudgePrintPaperOrient: return JudgePrintPaperOrient(ctx);
        case kJudgeForceFeedPort: return GetForcedFeedDirection(ctx) == 1;
        case kJudgeForceFeedLand: return GetForcedFeedDirection(ctx) == 2;
        // Like every caller of CheckResolutionOverMode, this judge rewrites resolution and paper
        // settings while a condition is being evaluated.
        case kJudgeResolutionOverCheck: return CheckResolutionOverMode(ctx, 1, 1) == 0;
        case kJudgeSamePaperCoverSrcTray: return SamePaperAs(ctx, sid::rdmCoverInputTray);
        case kJudgeSamePaperMarkSrcTray: return SamePaperAs(ctx, sid::rdmMPInputTray);
        case kJudgeSamePaperBackCoverSrcTray: return SamePaperAs(ctx, sid::rdmBackCoverInputTray);
        case kJudgeSamePaperChapterSrcTray: return SamePaperAs(ctx, sid::wdmChapterTray);
        case kJudgeSamePaperReverseCoverSrcTray: return SamePaperAs(ctx, sid::rdmReverseCoverInputTray);
        case kJudgeFitToRegionalPaper: return ShouldFitToRegionalPaper(ctx) ? 1 : 0;
        case kJudgeFoldRightLeft: return FoldCheck(ctx, 1) ? 1 : 0;
        case kJudgeFoldBottom: return FoldCheck(ctx, 0) ? 1 : 0;
        case kJudgeIllegalProtectDefMode:
            // The value counts only while the defaults are locked; the locked default value is
            // read, not the job's current value.
            return IsDefaultLocked(ctx) && GetDefaultSettingValue(ctx, sid::rdmFuncSelectCopyProtect) != 0;
        case kJudgeTonerSaveDefMode:
            return IsDefaultLocked(ctx) && GetDefaultSettingValue(ctx, sid::rdmFuncSelectTonerSave) != 0;
        default: break;
    }
    // Ids of the range outside this set answer 0 without reading the paper size.
    const bool judged = (id >= kJudgeFin15PortSet && id <= kJudgeFinMoxelLandSizeEU4) ||
                        id == kJudgeFinMoxelPortSizeEU2NE4 || id == kJudgeFinMoxelLandSizeEU2NE4 ||
                        (id >= kJudgeSameSizeAuto && id <= kJudgeSameSizeManual) || id == kJudgeSameSizeTray4Again ||
                        id == kJudgeSameSizeTray5 || (id >= kJudgeSameSizeTray6 && id <= kJudgeSameSizeLct2) ||
                        (id >= kJudgeFoldPaperTypeOneselfAndNotDouble && id <= kJudgeFoldPaperTypeNotOneselfAndDouble);
    if (!judged) return 0;

    const int p = GetEffectivePaperSize(ctx);
    // The paper is narrowed to 16 bits for the tray checks.
    const int16_t p16 = int16_t(p);
    // The set and staple judges look only at the main source.
    const int s = GetSettingInt(ctx, sid::dmDefaultSource);
    switch (id) {
        case kJudgeFin15PortSet:
            // Class 142 never takes the portrait set for A3 wide.
            return Fin15Installed(ctx) && !(ModelClass(ctx) == 142 && p == kA3Wide) && InFin15Sizes(ctx, p) &&
                   TrayHoldsPaperOriented(ctx, s, p16, 0);
        case kJudgeFin15LandSet:
            return Fin15Installed(ctx) && InFin15Sizes(ctx, p) && !InList(kNoOrientation1, p) &&
                   TrayHoldsPaperOriented(ctx, s, p16, 1);
        case kJudgeFin15SupportSize: return InFin15Sizes(ctx, p);
        case kJudgeFin15StapleTypeSupport: {
            if (!Fin15Installed(ctx) || !InFin15Sizes(ctx, p)) return 0;
            // When no tray of the main source holds the paper, b is 0 and the judge gives 0.
            uint16_t b = GetTrayOrientationBits(ctx, p16);
            return b != 0 && StapleCheck(ctx, b, JudgePrintPaperOrient(ctx));
        }
        case kJudgeFinMoxelPortSet:
            return ReadMoxel(ctx).Installed() && InList(kMoxelSizes, p) && TrayHoldsPaperOriented(ctx, s, p16, 0);
        case kJudgeFinMoxelLandSet:
            return ReadMoxel(ctx).Installed() && InList(kMoxelSizes, p) && !InList(kNoOrientation1, p) &&
                   TrayHoldsPaperOriented(ctx, s, p16, 1);
        case kJudgeFinMoxelSupportSize: return InList(kMoxelSizes, p);
        case kJudgeFinMoxelStapleTypeSupport: {
            if (!ReadMoxel(ctx).Installed() || !InList(kMoxelSizes, p)) return 0;
            uint16_t b = GetTrayOrientationBits(ctx, p16);
            return b != 0 && StapleCheck(ctx, b, JudgePrintPaperOrient(ctx));
        }
        case kJudgeFinMoxelPunchTypeSupport:
            return PunchCheck(ctx, p, GetTrayOrientationBits(ctx, p16), JudgePrintPaperOrient(ctx));
        case kJudgeFinMoxelPortSizeNA2: return IsPunchSizeSupported(ctx, p, 16);
        case kJudgeFinMoxelLandSizeNA2: return IsPunchSizeSupported(ctx, p, 17);
        case kJudgeFinMoxelPortSizeNA3: return IsPunchSizeSupported(ctx, p, 32);
        case kJudgeFinMoxelLandSizeNA3: return IsPunchSizeSupported(ctx, p, 33);
        case kJudgeFinMoxelPortSizeEU4: return IsPunchSizeSupported(ctx, p, 64);
        case kJudgeFinMoxelLandSizeEU4: return IsPunchSizeSupported(ctx, p, 65);
        case kJudgeFinMoxelPortSizeEU2NE4: return IsPunchSizeSupported(ctx, p, 0);
        case kJudgeFinMoxelLandSizeEU2NE4: return IsPunchSizeSupported(ctx, p, 1);
        case kJudgeSameSizeAuto: return TrayHoldsPaper(ctx, kTrayAuto, p16);
        case kJudgeSameSizeTray1: return TrayHoldsPaper(ctx, 1, p16);
        // Tray 2 is asked as tray value 3, and tray 3 as value 2, following FixedTray.
        case kJudgeSameSizeTray2: return TrayHoldsPaper(ctx, 3, p16);
        case kJudgeSameSizeTray3: return TrayHoldsPaper(ctx, 2, p16);
        case kJudgeSameSizeTray4: return TrayHoldsPaper(ctx, 256, p16);
        case kJudgeSameSizeLct1: return TrayHoldsPaper(ctx, kTrayLct, p16);
        case kJudgeSameSizeManual: return TrayHoldsPaper(ctx, kTrayBypass, p16);
        // 850 repeats 845 and 855 (the second large-capacity tray by name)
        // asks tray value 2, as 844 does; the rules of shipped models rely on it.
        case kJudgeSameSizeTray4Again: return TrayHoldsPaper(ctx, 256, p16);
        case kJudgeSameSizeTray5: return TrayHoldsPaper(ctx, 261, p16);
        case kJudgeSameSizeTray6: return TrayHoldsPaper(ctx, 262, p16);
        case kJudgeSameSizeTray7: return TrayHoldsPaper(ctx, 263, p16);
        case kJudgeSameSizeLct2: return TrayHoldsPaper(ctx, 2, p16);
        // Each of these tests the fold type of the effective paper on the current machine.
        case kJudgeFoldPaperTypeOneselfAndNotDouble: return GetFoldPaperType(ctx, p) == 1;
        case kJudgeFoldPaperTypeOneselfAndDouble: return GetFoldPaperType(ctx, p) == 2;
        case kJudgeFoldPaperTypeNotOneselfAndDouble: return GetFoldPaperType(ctx, p) == 3;
        default: return 0;
    }
}

}  // namespace core
