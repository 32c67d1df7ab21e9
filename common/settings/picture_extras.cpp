// Typed extra records of the picture controls: data. Each symbol is the
// text-stamp or image-stamp dialog's control for the setting in the comment.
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

}  // namespace core
