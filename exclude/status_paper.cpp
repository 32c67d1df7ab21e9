// Status items for paper, trays and copies: input tray, media type, output
// tray, orientation, copies, colour, emulation, adjust mode and the output
// direction, orderly output, white paper and print area (one value each), the paper size with the custom paper size, and the output paper
// size with the custom print size.
#include "common/devmode/devmode_buffer.h"
#include "common/rules/paper_queries.h"
#include "common/devmode/validation.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

namespace {

// Paper value for a custom size. Only this value makes SetPaperSizeStatus use the record's width,
// length and orientation.
constexpr uint32_t kCustomPaper = 256;
constexpr uint32_t kCustomPrint = 448;
// Output value for "same as paper". It skips the descriptor check and the print free-size steps,
// and Get reports the input paper's dimensions for it.
constexpr uint32_t kSamePaper = 1024;
// A custom width or length above this is kept only in the dot settings; the over flag is set and
// the public fields are zeroed. For example, 40000 is over and 32760 is not.
constexpr int32_t kPublicLengthLimit = 32760;  // display unit

struct ValueItem {
    uint32_t item;
    uint16_t setting;
    uint32_t field;  // dmFields bit the set raises, 0 none
};
// Searched linearly by FindValueItem. Only the four rows with a field bit (items 2, 6, 9, 5)
// change dmFields when set.
const ValueItem kValueItems[] = {
    {2, dmDefaultSource, core::kDmDefaultSource}, {3, rdmMediaType, 0}, {4, rdmOutputTrayID, 0},
    {6, dmOrientation, core::kDmOrientation},     {9, dmCopies, core::kDmCopies},
    {5, dmColor, core::kDmColor},                 {25, rdmEmulation, 0}, {38, rdmAdjustMode, 0},
    {22, rdmExtOutputDirection, 0},               {23, rdmExtOutputOrderly, 0},
    {24, rdmExtOutputWhitePaper, 0},              {27, rdmExtPrintArea, 0},
    {45, rdmExtOutput2A4Fit, 0},                  {48, rdmExtOutputEMFSpool, 0},
    {49, rdmImagePrint, 0},                       {72, rdmExtOutput2PaperFace, 0},
    {74, rdmExtOutput2NearStandard, 0},           {257, rdmAdjustObject, 0},
    {263, rdmQualityFuncEcoColor, 0},             {52, rdmFunc2SelectJobComplete, 0},
    {53, rdmFunc2SelectJobErr, 0},                {265, rdmColorMatching, 0},
    {266, rdmICMType, 0},                         {268, rdmExtOutputprinterSide, 0},
    {57, rdmPreviewPrint, 0},                     {73, rdmFunc2SelectPageSeparation, 0},
    {75, rdmPrnFuncReduceFont, 0},
};

// Returns the first row for the item or nullptr. With nullptr each value-item call returns -1.
const ValueItem* FindValueItem(uint32_t item) {
    for (const ValueItem& v : kValueItems)
        if (v.item == item) return &v;
    return nullptr;
}

// Edits the little-endian dmFields word in ctx->devmode. Bits in set are raised, then bits in
// clear are dropped, so a bit in both ends up cleared.
void ChangeFields(PrinterContext* ctx, uint32_t set, uint32_t clear) {
    BYTE* dm = ctx->devmode;
    const uint32_t fields = core::ReadLe32(dm + core::dmo::Fields);
    core::WriteLe32(dm + core::dmo::Fields, (fields | set) & ~clear);
}

// The revision a record is taken as: newer records as far as the item knows them.
uint32_t UnderstoodRevision(const BYTE* record, uint32_t itemRevision) {
    // Takes the smaller of the record's revision word and the item's revision. For example, 5
    // against 2 gives 2, and 1 against 2 gives 1.
    const uint32_t r = RecordWord(record, 0);
    return r > itemRevision ? itemRevision : r;
}

// The lowest level of a revision of the item; 0 for revisions the table lacks.
int32_t LowestLevel(uint32_t item, uint32_t revision, uint32_t* size) {
    int count = 0;
    const RevisionRow* rows = FindRevisionTable(item, &count);
    // A missing table or a revision past its end gives size 32 and level 0 instead of failing.
    // size may be null when only the level is wanted.
    if (!rows || revision >= uint32_t(count)) {
        if (size) *size = 32;
        return 0;
    }
    if (size) *size = rows[revision].size;
    return rows[revision].lowestLevel;
}

bool Allowed(PrinterContext* ctx, uint16_t setting, uint32_t value) {
    // Only a result of exactly 1 counts as allowed.
    return core::IsSettingValueAllowed(setting, int32_t(value), ctx) == 1;
}

int32_t ToUserUnit(PrinterContext* ctx, core::SettingWord dots) {
    return core::GetLengthInUserUnit(ctx, 0, int32_t(uint32_t(dots)));
}

// Ten paper values, 384 to 393 inclusive, whose free sizes are read from the wdmFreeSize options.
bool IsFreeSizeSlot(uint32_t paper) { return paper >= 384 && paper <= 393; }

}  // namespace

int IsCustomSizeInRange(PrinterContext* ctx, int32_t width, int32_t length) {
    // A zero width or length is out of range before any limit lookup. A failed lookup of either
    // limit pair also gives 0.
    if (width == 0 || length == 0) return 0;
    int32_t minW = 0, maxW = 0, minL = 0, maxL = 0;
    if (!core::GetCustomSizeLimits(ctx, wdmFreeSizeWidth, &minW, &maxW) ||
        !core::GetCustomSizeLimits(ctx, wdmFreeSizeLength, &minL, &maxL))
        return 0;
    if (GetApiLevel() < 16) {
        // Older programs pass 16-bit sizes: only the low 16 bits count.
        width = int16_t(uint16_t(width));
        length = int16_t(uint16_t(length));
        // The limits are narrowed the same way, so both sides compare as signed 16-bit values. For
        // example, 70000 becomes 4464 and 40000 becomes -25536.
        minW = int16_t(uint16_t(minW));
        maxW = int16_t(uint16_t(maxW));
        minL = int16_t(uint16_t(minL));
        maxL = int16_t(uint16_t(maxL));
    }
    return width >= minW && width <= maxW && length >= minL && length <= maxL ? 1 : 0;
}

// ---- one value ----------------------------------------------------------------------------

int SetValueItemStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const ValueItem* v = FindValueItem(item);
    if (!v) return -1;
    const uint32_t value = RecordWord(record, 4);
    // The value is tested before it is set, and the dmFields bit is raised only after a successful
    // set, so a refused or failed set leaves dmFields alone.
    if (!Allowed(ctx, v->setting, value)) return -1;
    if (!core::SetSettingValue(ctx, v->setting, value)) return -1;
    if (v->field) ChangeFields(ctx, v->field, 0);
    return 1;
}

int CheckValueItemStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const ValueItem* v = FindValueItem(item);
    if (!v) return -1;
    return core::GetSettingValue(ctx, v->setting) == RecordWord(record, 4) ? 1 : -1;
}

int GetValueItemStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t) {
    const ValueItem* v = FindValueItem(item);
    if (!v) return -1;
    // A null record skips the fill; 32 is returned either way.
    if (record) PutRecordWord(record, 4, uint32_t(core::GetSettingValue(ctx, v->setting)));
    return 32;
}

// ---- paper size ------------------------------------------------------------------------------

int SetPaperSizeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    // The record revision is capped at 2. The API level must then reach the lowest level the
    // item's table gives for that revision.
    const uint32_t revision = UnderstoodRevision(record, 2);
    if (GetApiLevel() < LowestLevel(item, revision, nullptr)) return -1;
    const uint32_t paper = RecordWord(record, 4);
    if (!Allowed(ctx, dmPaperSize, paper)) return -1;
    // While any lock is set, an alert for this paper value refuses it before anything is written.
    if (core::IsAnyLockSet(ctx) && IsAlertForValue(ctx, dmPaperSize, 10205, int32_t(paper), 1)) return -1;
    int32_t width = int32_t(RecordWord(record, 8));
    int32_t length = int32_t(RecordWord(record, 12));
    const uint32_t orientation = RecordWord(record, 16);
    // The custom size and, from revision 2, its orientation are checked before the paper size is
    // stored, so a refusal keeps the previous size.
    if (paper == kCustomPaper) {
        if (!IsCustomSizeInRange(ctx, width, length)) return -1;
        if (revision >= 2 && !Allowed(ctx, rdmPaperFreeSizeOrient, orientation)) return -1;
    }
    core::SetSettingValue(ctx, dmPaperSize, paper);
    if (paper == kCustomPaper) {
        // The range was checked on the values as given. For example, 300 by 200 is stored as width
        // 200, length 300 and written back, so the same record can be passed to
        // CheckPaperSizeStatus afterwards.
        if (length < width) {
            // The caller's record holds width <= length from here on.
            const int32_t t = width;
            width = length;
            length = t;
            PutRecordWord(record, 8, uint32_t(width));
            PutRecordWord(record, 12, uint32_t(length));
        }
        // Dots come from the swapped values and are stored whatever the over flag, so the dot
        // settings hold the custom size in both branches.
        const int32_t widthDots = core::SetLengthFromUserUnit(ctx, 0, width);
        const int32_t lengthDots = core::SetLengthFromUserUnit(ctx, 0, length);
        // Over when either side exceeds kPublicLengthLimit. Then the public width and length are
        // zeroed and dmFields keeps only the paper-size bit. Otherwise the public fields get the
        // values, and the width and length bits replace the paper-size bit.
        const bool over = width > kPublicLengthLimit || length > kPublicLengthLimit;
        core::SetSettingValue(ctx, rdmFuncSelectFreeShortOver, over ? 1 : 0);
        if (over) {
            core::SetSettingValue(ctx, dmPaperWidth, 0);
            core::SetSettingValue(ctx, dmPaperLength, 0);
            ChangeFields(ctx, core::kDmPaperSize, core::kDmPaperLength | core::kDmPaperWidth);
        } else {
            core::SetSettingValue(ctx, dmPaperWidth, uint16_t(width));
            core::SetSettingValue(ctx, dmPaperLength, uint16_t(length));
            ChangeFields(ctx, core::kDmPaperLength | core::kDmPaperWidth, core::kDmPaperSize);
        }
        core::SetSettingValue(ctx, rdmPaperFreeSizeWidth, uint32_t(widthDots));
        core::SetSettingValue(ctx, rdmPaperFreeSizeLength, uint32_t(lengthDots));
        RederivePaperDims(ctx);
        if (revision >= 2) core::SetSettingValue(ctx, rdmPaperFreeSizeOrient, orientation);
    } else {
        // A standard size raises the paper-size bit and drops the width and length bits.
        ChangeFields(ctx, core::kDmPaperSize, core::kDmPaperLength | core::kDmPaperWidth);
    }
    // Runs last, after every paper setting and dmFields have been written.
    RecomputePaperOrDispatch(ctx, 1);
    return 1;
}

int CheckPaperSizeStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const uint32_t paper = RecordWord(record, 4);
    if (core::GetSettingValue(ctx, dmPaperSize) != paper) return -1;
    // Standard sizes match on the size value alone.
    if (paper != kCustomPaper) return 1;
    const uint32_t revision = UnderstoodRevision(record, 2);
    const int32_t width = int32_t(RecordWord(record, 8));
    const int32_t length = int32_t(RecordWord(record, 12));
    const int32_t widthDots = core::SetLengthFromUserUnit(ctx, 0, width);
    const int32_t lengthDots = core::SetLengthFromUserUnit(ctx, 0, length);
    // The public width and length are compared only when the over flag is 0, because Set zeroes
    // them otherwise. The dot sizes are always compared, after converting the record's values.
    if (core::GetSettingValue(ctx, rdmFuncSelectFreeShortOver) == 0 &&
        (core::GetSettingValue(ctx, dmPaperWidth) != uint32_t(width) ||
         core::GetSettingValue(ctx, dmPaperLength) != uint32_t(length)))
        return -1;
    if (int32_t(core::GetSettingValue(ctx, rdmPaperFreeSizeWidth)) != widthDots ||
        int32_t(core::GetSettingValue(ctx, rdmPaperFreeSizeLength)) != lengthDots)
        return -1;
    if (revision >= 2 && core::GetSettingValue(ctx, rdmPaperFreeSizeOrient) != RecordWord(record, 16)) return -1;
    return 1;
}

int GetPaperSizeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision) {
    uint32_t size = 0;
    // Unlike Set, the revision argument is not capped before the level test. A revision past the
    // table passes with level 0 and size 32.
    if (GetApiLevel() < LowestLevel(item, revision, &size)) {
        SetApiError(ctx, VDLX_ERR_REVISION);
        return -1;
    }
    if (!record) return int(size);
    const uint32_t paper = uint32_t(core::GetSettingValue(ctx, dmPaperSize));
    PutRecordWord(record, 4, paper);
    PutRecordWord(record, 8, uint32_t(core::GetSettingValue(ctx, dmPaperWidth)));
    PutRecordWord(record, 12, uint32_t(core::GetSettingValue(ctx, dmPaperLength)));
    // Orientation stays 0 unless the revision is 2 or more and the paper is custom or a free-size
    // slot.
    PutRecordWord(record, 16, 0);
    // With the over flag the public sizes are 0. Custom paper and free-size slots then report
    // their dot sizes converted to the display unit, and other papers keep the public values.
    if (core::GetSettingValue(ctx, rdmFuncSelectFreeShortOver)) {
        if (paper == kCustomPaper) {
            PutRecordWord(record, 8, uint32_t(ToUserUnit(ctx, core::GetSettingValue(ctx, rdmPaperFreeSizeWidth))));
            PutRecordWord(record, 12, uint32_t(ToUserUnit(ctx, core::GetSettingValue(ctx, rdmPaperFreeSizeLength))));
        } else if (IsFreeSizeSlot(paper)) {
            PutRecordWord(record, 8, uint32_t(ToUserUnit(ctx, core::GetSettingOptionValue(ctx, wdmFreeSizeWidth))));
            PutRecordWord(record, 12, uint32_t(ToUserUnit(ctx, core::GetSettingOptionValue(ctx, wdmFreeSizeLength))));
        }
    }
    if (revision >= 2) {
        if (paper == kCustomPaper)
            PutRecordWord(record, 16, uint32_t(core::GetSettingValue(ctx, rdmPaperFreeSizeOrient)));
        else if (IsFreeSizeSlot(paper))
            PutRecordWord(record, 16, uint32_t(core::GetSettingValue(ctx, wdmSrcFreeSizeOrient)));
    }
    return int(size);
}

// ---- output paper size ---------------------------------------------------------------------------

int SetOutPaperSizeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    // The revision is capped at 3. Revision 2 adds the custom print width and length, and revision
    // 3 its orientation.
    const uint32_t revision = UnderstoodRevision(record, 3);
    if (GetApiLevel() < LowestLevel(item, revision, nullptr)) return -1;
    const uint32_t size = RecordWord(record, 4);
    if (!Allowed(ctx, rdmOutPaperSize, size)) return -1;
    int32_t widthDots = 0, lengthDots = 0;
    const uint32_t orientation = RecordWord(record, 16);
    if (size != kSamePaper) {
        core::SettingDescriptor* d = core::FindContextSetting(ctx, rdmOutPaperSize);
        if (core::CheckSettingValue(d, rdmOutPaperSize, int32_t(size), ctx) != 1) return -1;
        if (size == kCustomPrint) {
            // A custom print size needs width and length, so a revision 0 or 1 record is refused
            // for it.
            if (revision < 2) return -1;
            widthDots = core::SetLengthFromUserUnit(ctx, 0, int32_t(RecordWord(record, 8)));
            lengthDots = core::SetLengthFromUserUnit(ctx, 0, int32_t(RecordWord(record, 12)));
            core::SettingDescriptor* w = core::FindContextSetting(ctx, rdmPrintFreeSizeWidth);
            core::SettingDescriptor* l = core::FindContextSetting(ctx, rdmPrintFreeSizeLength);
            // Each converted size is checked against its own setting descriptor before anything is
            // written.
            if (core::CheckSettingValue(w, rdmPrintFreeSizeWidth, widthDots, ctx) != 1 ||
                core::CheckSettingValue(l, rdmPrintFreeSizeLength, lengthDots, ctx) != 1)
                return -1;
            if (revision >= 3 && !Allowed(ctx, rdmPrintFreeSizeOrient, orientation)) return -1;
        }
    }
    core::SetSettingValue(ctx, rdmOutPaperSize, size);
    // Only kCustomPrint writes the dot sizes. Other sizes keep the stored print free size.
    if (size == kCustomPrint && revision >= 2) {
        core::SetSettingValue(ctx, rdmPrintFreeSizeWidth, uint32_t(widthDots));
        core::SetSettingValue(ctx, rdmPrintFreeSizeLength, uint32_t(lengthDots));
        RederivePaperDims(ctx);
        if (revision >= 3) core::SetSettingValue(ctx, rdmPrintFreeSizeOrient, orientation);
    }
    RecomputePaperOrDispatch(ctx, 1);
    return 1;
}

int CheckOutPaperSizeStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const uint32_t size = RecordWord(record, 4);
    if (core::GetSettingValue(ctx, rdmOutPaperSize) != size) return -1;
    const uint32_t revision = UnderstoodRevision(record, 3);
    // Only a custom print size from revision 2 compares dimensions. The stored dots are converted
    // to the display unit here, the opposite direction to CheckPaperSizeStatus.
    if (size != kCustomPrint || revision <= 1) return 1;
    if (uint32_t(ToUserUnit(ctx, core::GetSettingOptionValue(ctx, rdmPrintFreeSizeWidth))) != RecordWord(record, 8) ||
        uint32_t(ToUserUnit(ctx, core::GetSettingOptionValue(ctx, rdmPrintFreeSizeLength))) != RecordWord(record, 12))
        return -1;
    if (revision >= 3 && core::GetSettingValue(ctx, rdmPrintFreeSizeOrient) != RecordWord(record, 16)) return -1;
    return 1;
}

int GetOutPaperSizeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision) {
    uint32_t bytes = 0;
    const uint32_t size = uint32_t(core::GetSettingValue(ctx, rdmOutPaperSize));
    // A custom print size cannot be described by a revision 0 or 1 record, so it is reported as a
    // revision error too.
    if (GetApiLevel() < LowestLevel(item, revision, &bytes) || (size == kCustomPrint && revision <= 1)) {
        SetApiError(ctx, VDLX_ERR_REVISION);
        return -1;
    }
    if (!record) return int(bytes);
    PutRecordWord(record, 4, size);
    PutRecordWord(record, 16, 0);
    // A revision 0 or 1 record carries only the size and orientation, so width and length are left
    // as the caller passed them.
    if (revision <= 1) return int(bytes);
    const uint32_t paper = uint32_t(core::GetSettingValue(ctx, dmPaperSize));
    const bool over = core::GetSettingValue(ctx, rdmFuncSelectFreeShortOver) != 0;
    // "Same as paper" reports the input paper's public width and length. With the over flag,
    // custom paper and free-size slots report their dot sizes converted back instead.
    if (size == kSamePaper) {
        uint32_t w = uint32_t(core::GetSettingValue(ctx, dmPaperWidth));
        uint32_t l = uint32_t(core::GetSettingValue(ctx, dmPaperLength));
        if (over && paper == kCustomPaper) {
            w = uint32_t(ToUserUnit(ctx, core::GetSettingOptionValue(ctx, rdmPaperFreeSizeWidth)));
            l = uint32_t(ToUserUnit(ctx, core::GetSettingOptionValue(ctx, rdmPaperFreeSizeLength)));
        } else if (over && IsFreeSizeSlot(paper)) {
            w = uint32_t(ToUserUnit(ctx, core::GetSettingOptionValue(ctx, wdmFreeSizeWidth)));
            l = uint32_t(ToUserUnit(ctx, core::GetSettingOptionValue(ctx, wdmFreeSizeLength)));
        }
        PutRecordWord(record, 8, w);
        PutRecordWord(record, 12, l);
    } else if (size == kCustomPrint || core::IsCustomSizeSlotPaper(size, ctx)) {
        const bool print = size == kCustomPrint;
        PutRecordWord(record, 8, uint32_t(ToUserUnit(
                                     ctx, core::GetSettingOptionValue(ctx, print ? rdmPrintFreeSizeWidth : wdmFreeSizeWidth))));
        PutRecordWord(record, 12, uint32_t(ToUserUnit(ctx, core::GetSettingOptionValue(
                                                               ctx, print ? rdmPrintFreeSizeLength : wdmFreeSizeLength))));
        if (revision >= 3)
            PutRecordWord(record, 16,
                          uint32_t(core::GetSettingValue(ctx, print ? rdmPrintFreeSizeOrient : wdmFreeSizeOrient)));
    } else {
        // Any other size reports the dimensions GetPaperDimensions gives for rdmOutPaperSize.
        core::PaperSize dims{};
        core::GetPaperDimensions(ctx, &dims, rdmOutPaperSize);
        PutRecordWord(record, 8, uint32_t(dims.width));
        PutRecordWord(record, 12, uint32_t(dims.length));
    }
    return int(bytes);
}

}  // namespace vimbar
