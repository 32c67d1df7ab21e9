// The TrueType faces of the screen as the font lists of the dialogs show
// them: every TrueType family whose name does not begin with "@" (the
// vertical faces), each once, in the order the window system first
// enumerates them.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace ui {

// Where FontEnumProc puts the faces: a list box (LB_ADDSTRING), a combo box
// (CB_ADDSTRING and CB_SETITEMDATA with the row index), and/or a vector.
struct FontFaceTarget {
    HWND window = nullptr;
    int combo = 0;
    std::vector<std::u16string>* faces = nullptr;
};

// The enumeration procedure (lParam: a FontFaceTarget). Always 1, so the
// enumeration goes on.
int CALLBACK FontEnumProc(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD fontType, LPARAM lParam);

// Enumerates the font families of the screen (the desktop window's device
// context, released afterwards) into the target.
void EnumScreenTrueTypeFaces(FontFaceTarget* target);

// The row of a font list to choose for a face: the row whose text equals
// wanted exactly; else the row of the fallback face; else row 0. -1 for an
// empty list. *chosen receives the chosen row's text.
int ChooseFontRow(const std::vector<std::u16string>& rows, const std::u16string& wanted,
                  const std::u16string& fallback, std::u16string* chosen);

}  // namespace ui
