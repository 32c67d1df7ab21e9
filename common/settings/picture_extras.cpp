// Typed extra records of controls in the static page table: data. Each
// symbol of the page preview's record is the text-stamp or image-stamp
// dialog's control for the setting in the comment.
#include "common/settings/picture_extras.h"

namespace core {

const WatermarkPreviewSymbols kWatermarkPreviewSymbols{
    WatermarkPreviewSymbols::kTag,
    {
        1197,  // ZKT_IDC_STAMP_CHAR_EDIT_CHAR: wdmWmChar
        1199,  // ZKT_IDC_STAMP_CHAR_CHOICE_FONT: the face (the fix-up names wdmWmFontName)
        1201,  // ZKT_IDC_STAMP_CHAR_CHOICE_FONTSTYLE: wdmWmFontStyle
        1203,  // ZKT_IDC_STAMP_CHAR_CHOICE_EFFECT: wdmWmEffect
        1205,  // ZKT_IDC_STAMP_CHAR_CHOICE_COLOR: wdmWmColor
        1207,  // ZKT_IDC_STAMP_CHAR_EDIT_DENSITY: wdmWmDensity
        1213,  // ZKT_IDC_STAMP_CHAR_EDIT_ANGLE: wdmWmAngle
        1210,  // ZKT_IDC_STAMP_CHAR_EDIT_SIZE: wdmWmFontPoint
        1230,  // ZKT_IDC_STAMP_IMAGE_EDIT_FILE: wdmWmImage
        1232,  // ZKT_IDC_STAMP_IMAGE_EDIT_SIZE: wdmWmFontScale
        1188,  // ZKT_IDC_STAMP_CHAR_CHOICE_POSITION: wdmWmPosi
        1189,  // ZKT_IDC_STAMP_CHAR_CHOICE_TILING: wdmWmPosiTile
        1190,  // ZKT_IDC_STAMP_CHAR_CHOICE_OPAQUE: wdmWmOpaque
        1191,  // ZKT_IDC_STAMP_CHAR_CHOICE_PAGE: wdmWmPage
    },
};

const ScrollStepExtra kScrollStepsPlain{ScrollStepExtra::kTag, 1, 10, 0};
const ScrollStepExtra kScrollStepsCopyProtectDensity{ScrollStepExtra::kTag, 1, 2, 0};
const ScrollStepExtra kBalanceScrollSteps[kBalanceScrollBars] = {
    {ScrollStepExtra::kTag, 1, 10, 6162},  // brightness
    {ScrollStepExtra::kTag, 1, 10, 6163},  // contrast
    {ScrollStepExtra::kTag, 1, 10, 6164},  // saturation
    {ScrollStepExtra::kTag, 1, 10, 6165},  // red
    {ScrollStepExtra::kTag, 1, 10, 6166},  // green
    {ScrollStepExtra::kTag, 1, 10, 6167},  // blue
};
const ColourBalanceControls kColourBalanceControls{{ColourBalanceControls::kTag, 0, 0, 0, 0, 0, 0, 0, 0}};

}  // namespace core
