// Paper queries of the model description: the size and printable area of a
// paper at the current resolution and orientation, the sizes of the current,
// output, body-print and perfect-bind papers, the adjustment and cut
// positions in 0.1 mm, and the standard paper of a given size.
//
// The paper feature is the PickPage feature in the image's direct slot of
// dmPaperSize; its options carry the paper width and length in 0.1 mm and a
// chain of PageValueRecords (printable rectangle and paper size in dots for
// one resolution and orientation). Custom papers (ids 256, 384-393, 448) take
// their sizes from the custom paper-size slots of the context.
//
// Every query answers 0 without a model description or without a paper
// feature, and then leaves its out-parameters as they were.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Rectangle results: four signed 32-bit fields.
struct PaperRect {
    int32_t left, top, right, bottom;
};
// Size results: width, then length.
struct PaperSize {
    int32_t width, length;
};
static_assert(sizeof(PaperRect) == 16 && sizeof(PaperSize) == 8);

// Tolerance of FindPaperBySize, in the unit of the paper list (0.1 mm).
inline constexpr int32_t kPaperSizeTolerance = 17;

// The printable rectangle and the paper size in dots of the paper option
// value at the current rdmDstResolutionW and dmOrientation: the first
// PageValueRecord of that resolution and orientation whose condition holds,
// else the first of that resolution in the other orientation, turned.
// 1 when found, else 0.
int GetPrintableArea(PrinterContext* ctx, PaperRect* rect, PaperSize* size, uint32_t paperOption);
// Width and length (0.1 mm, exchanged in landscape) of the paper the setting
// holds, into *size; setting id 0 names the paper feature's own setting.
// 0 when the paper list has no such option. The argument is a setting id
// (or 0), never a paper id.
int GetPaperDimensions(PrinterContext* ctx, PaperSize* size, uint16_t settingId);
// The size (0.1 mm) of the paper of the paper feature's setting, a custom
// paper included.
int GetCurrentPaperSize(PrinterContext* ctx, PaperSize* size);
// The size (0.1 mm) of the output paper of rdmOutPaperSize (1024: the job's
// paper). Reads the settings only; dmPaperSize is never written.
int GetOutPaperSize(PrinterContext* ctx, PaperSize* size);
// The size (0.1 mm) of a custom paper: devmodeFlag 1 for the job's paper, 0
// for the output paper. Always 1.
// A module's form (ContextForms::userPaperSize) answers in its place.
int GetUserPaperSize(PrinterContext* ctx, PaperSize* size, uint32_t paperId, int devmodeFlag);
// GetUserPaperSize with a module's choices of exchanged sides (swapRules 0:
// the library's): kSwapPublicSizeInLandscape exchanges the job's paper taken
// from the public dmPaperWidth/dmPaperLength in landscape as the slot sizes
// are; kSwapStoredSizeByOrientation exchanges the stored size of the paper
// id (devmodeFlag 0) when its own orientation is 2 (the slot's orientation
// field for 256 and 448, the entry's wdmFreeSizeOrient for 384-393).
inline constexpr uint32_t kSwapPublicSizeInLandscape = 1;
inline constexpr uint32_t kSwapStoredSizeByOrientation = 2;
int MeasureUserPaper(PrinterContext* ctx, PaperSize* size, uint32_t paperId, int devmodeFlag, uint32_t swapRules);
// The size (0.1 mm, not exchanged) of a custom paper id's stored size alone:
// 256 and 448 from their fixed slots, 384-393 from their entries, loaded
// into wdmFreeSize*. 1, 0 without a context. A module's form
// (ContextForms::customPaperSize) answers in its place.
int GetCustomPaperSize(PrinterContext* ctx, PaperSize* size, uint32_t paperId);
// GetCustomPaperSize with the sides exchanged when swapByOrientation is set
// and wdmFreeSizeOrient is 2 after the load.
int MeasureCustomPaper(PrinterContext* ctx, PaperSize* size, uint32_t paperId, int swapByOrientation);
// The custom paper of rdmBodyPrint and of rdmPfectBindFinSize (0.1 mm, not
// exchanged): 1 with the size when the setting holds a custom paper id,
// else 0. The print free size (448) is read from its fixed slot like every
// other custom size, so a success always carries a size.
int GetBodyPrintPaperSize(PrinterContext* ctx, PaperSize* size);
int GetPerfectBindFinishSize(PrinterContext* ctx, PaperSize* size);
// rdmAjstPosVer, rdmAjstPosHor, rdmCutPosHead, rdmCutPosTail, rdmCutPosFore,
// rdmCutPosWidth, rdmCutPosAdjst (kinds 1-7) in 0.1 mm, rounded away from 0
// so that the shown value never converts back to a smaller magnitude; 0 for
// any other kind.
int32_t GetCutPositionValue(PrinterContext* ctx, int kind);
// The first standard paper of the paper list whose width and length (either
// way round) lie within [asked - tolerance, asked] (tolerance 17 when the low
// 16 bits of toleranceFlag are nonzero, else 0) and that rdmOutPaperSize
// accepts; never the custom ids 256 and 384-393. 0 when none.
uint32_t FindPaperBySize(PrinterContext* ctx, int32_t width, int32_t length, int toleranceFlag);

}  // namespace core
