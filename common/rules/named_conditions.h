// Named conditions: the built-in judges 744-935 that the model description's
// rules read as settings. They answer what setting comparisons cannot: whether
// the printed paper is supported by the installed finisher for stapling,
// punching or folding, whether the paper source feeds it in the orientation
// the staple or punch position needs, whether a tray holds the same paper as
// another tray, which feed direction a finisher forces, and whether the page
// still fits the device's dot limits at the chosen resolution.
//
// The judges only read settings, with one exception: the resolution check
// spreads the resolution to the other resolution settings, recomputes the
// page sizes in dots and, under the administrator's resolution lock, applies
// the locked resolution; those settings keep their new values.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Tray values (device-mode source codes) the tray questions know.
inline constexpr int kTrayAuto = 7;
inline constexpr int kTrayBypass = 4;
inline constexpr int kTrayLct = 11;
inline constexpr int kTrayExternal = 286;

// Judge ids: the setting ids the model's rules read these answers under.
// Where the model has a symbol for a judge, its name follows that symbol; P
// is the printed paper, S the main source dmDefaultSource.
enum BuiltInJudge : uint16_t {
    kFirstBuiltInJudge = 744,
    kJudgeFin15PortSet = 792,          // finisher 15 staples P fed from S in orientation 0
    kJudgeFin15LandSet = 793,          // the same in orientation 1
    kJudgeFin15SupportSize = 794,      // P is a finisher 15 size
    kJudgeFin15StapleTypeSupport = 795,
    kJudgeFinMoxelPortSet = 796,
    kJudgeFinMoxelLandSet = 797,
    kJudgeFinMoxelSupportSize = 798,
    kJudgeFinMoxelStapleTypeSupport = 799,
    kJudgeFinMoxelPunchTypeSupport = 800,
    kJudgeFinMoxelPortSizeNA2 = 801,
    kJudgeFinMoxelLandSizeNA2 = 802,
    kJudgeFinMoxelPortSizeNA3 = 803,
    kJudgeFinMoxelLandSizeNA3 = 804,
    kJudgeFinMoxelPortSizeEU4 = 805,
    kJudgeFinMoxelLandSizeEU4 = 806,
    kJudgeFinMoxelPortSizeEU2NE4 = 808,
    kJudgeFinMoxelLandSizeEU2NE4 = 809,
    kJudgePrintPaperOrient = 840,
    kJudgeSameSizeAuto = 841,          // the tray of each "SameSize" judge holds P
    kJudgeSameSizeTray1 = 842,
    kJudgeSameSizeTray2 = 843,
    kJudgeSameSizeTray3 = 844,
    kJudgeSameSizeTray4 = 845,
    kJudgeSameSizeLct1 = 846,
    kJudgeSameSizeManual = 847,
    kJudgeForceFeedPort = 848,
    kJudgeForceFeedLand = 849,
    kJudgeSameSizeTray4Again = 850,    // asks what 845 asks
    kJudgeSameSizeTray5 = 851,
    kJudgeSameSizeTray6 = 853,
    kJudgeSameSizeTray7 = 854,
    kJudgeSameSizeLct2 = 855,          // asks tray value 2, as 844 does
    kJudgeResolutionOverCheck = 856,
    kJudgeSamePaperCoverSrcTray = 857,
    kJudgeSamePaperMarkSrcTray = 858,
    kJudgeSamePaperBackCoverSrcTray = 859,
    kJudgeSamePaperChapterSrcTray = 860,
    kJudgeSamePaperReverseCoverSrcTray = 861,
    kJudgeFitToRegionalPaper = 862,
    kJudgeFoldPaperTypeOneselfAndNotDouble = 863,
    kJudgeFoldPaperTypeOneselfAndDouble = 864,
    kJudgeFoldPaperTypeNotOneselfAndDouble = 865,
    kJudgeFoldRightLeft = 866,
    kJudgeFoldBottom = 867,
    kJudgeIllegalProtectDefMode = 891,
    kJudgeTonerSaveDefMode = 892,
    kLastBuiltInJudge = 935,
};

// Value of judge id kFirstBuiltInJudge..kLastBuiltInJudge; 0 for every id
// that computes nothing.
int32_t EvaluateBuiltInJudge(PrinterContext* ctx, uint16_t settingId);

// 1 when the printed paper lies landscape for the finisher: N-up and
// top-bound duplex layouts turn a portrait job, otherwise a landscape job is.
int JudgePrintPaperOrient(PrinterContext* ctx);
// 0 none, 1 orientation 0 forced, 2 orientation 1 forced, 3 either; the first
// installed finisher (FinBF, finisher 15, MOXEL) decides.
int GetForcedFeedDirection(PrinterContext* ctx);

// 0 when the page fits the dot limits at the current resolution, else 600
// (the resolution to fall back to). target 0: dmPrintQuality, 1:
// rdmDstResolutionW. Spreads the resolution and recomputes the page sizes;
// under the resolution lock the locked resolution is applied first.
uint16_t CheckResolutionOver(PrinterContext* ctx, int target);
// The same with comparison mode 1 (judge 856): a locked-out answer of 600 is
// dropped when the target held at most 600 before (mode 0: exactly 600).
uint16_t CheckResolutionOverMode(PrinterContext* ctx, int target, int mode);

// Destination page (47/48) within 30,708 dots both ways.
int IsDstPageWithinDotLimit(PrinterContext* ctx);
// Source page (40/41), scaled or poster-enlarged, within 30,708 dots.
int IsSrcPageWithinDotLimit(PrinterContext* ctx);

// Tray questions; tray is a device-mode source code, paper a paper code.
int TrayHoldsPaper(PrinterContext* ctx, int tray, int16_t paper);
int TrayHoldsPaperOriented(PrinterContext* ctx, int tray, int16_t paper, int32_t orientation);
// Of the current source dmDefaultSource: bit 1 the paper can be fed in
// orientation 0, bit 2 in orientation 1.
uint16_t GetTrayOrientationBits(PrinterContext* ctx, int16_t paper);
// The paper and orientation settings of the tray's record; both outputs stay
// untouched for a tray without record.
void GetTrayPaperAndOrient(PrinterContext* ctx, int tray, int16_t* paper, int32_t* orientation);

// Punch support of a paper by selector (0, 1, 16, 17, 32, 33, 64, 65): the
// selector names the MOXEL kind required, the portrait (even) or landscape
// (odd) table and the hole-pattern bit.
int IsPunchSizeSupported(PrinterContext* ctx, int paper, int selector);
// Fold type 0-3 of a paper in the fold table of the job's rdmMachineID.
int GetFoldPaperType(PrinterContext* ctx, int paper);

}  // namespace core
