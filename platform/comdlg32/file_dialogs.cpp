// The file-name dialogs on a machine without a window system (see
// include/comdlg32.h).
#include "../include/comdlg32.h"

namespace {

thread_local DWORD t_lastDialogError = 0;

BOOL NoDialog(LPOPENFILENAMEW lpofn) {
    t_lastDialogError = lpofn && lpofn->lStructSize == sizeof(OPENFILENAMEW) ? CDERR_DIALOGFAILURE : CDERR_STRUCTSIZE;
    return FALSE;
}

}  // namespace

WINBASEAPI BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW lpofn) { return NoDialog(lpofn); }

WINBASEAPI BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW lpofn) { return NoDialog(lpofn); }

WINBASEAPI DWORD WINAPI CommDlgExtendedError(void) { return t_lastDialogError; }
