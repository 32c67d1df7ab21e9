// The covers, slip sheets and chapters module (row 5 of the feature-module
// table): the tray lists of the cover, slip-sheet and reverse-cover dialogs
// with their default marks, the chapter dialog's tray list with the chapter
// tray marks, the tray labels, the owner-drawn chapter list of the Covers tab
// and of the chapter dialog, Add, Delete and Delete all, and a one-copy
// history of the chapter list that follows the dialogs' settings history.
// The settings side (chapter keys, tray derivation, cover media types) is the
// core's chapter row, whose answers this row repeats.
#pragma once

#include <cstdint>

#include "common/rulemods/chapter_module.h"
#include "ui64/engine/engine.h"

namespace ui {

// The row's procedures.
int ChapterModuleAction(PrinterContext* ctx, uint16_t action, void* priv);
int ChapterModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                         WPARAM wParam, LPARAM lParam, void* priv);
int ChapterModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv);
// wdmChapterNum.
int GetChapterCount(PrinterContext* ctx);

// Action codes of the chapter dialog's buttons.
inline constexpr uint16_t kActionChapterAdd = 300;
inline constexpr uint16_t kActionChapterDelete = 301;
inline constexpr uint16_t kActionChapterDeleteAll = 302;
// Questions and the warning of the module (resource strings).
inline constexpr uint16_t kMsgChapterDeleteOne = 10064;
inline constexpr uint16_t kMsgChapterDeleteAll = 12001;
inline constexpr uint16_t kMsgChapterSourceIsChapterTray = 10074;

// The mark string a tray list appends to an option ("   " and the string),
// 0 for none. control: the list's control id (cover, back-cover, slip-sheet,
// reverse-cover or chapter tray list); option: the option value; stored: the
// option's stored value. Cover lists mark the default tray the device
// reported (its flag in rdmBidiFunc); the chapter tray list marks 912-914 for
// default chapter trays 1-3 (only the first wdmChapterTrayMax take part, each
// with its device flag) or a tray index designated in rdmTrayChapterSep1-3.
uint16_t TrayListMark(PrinterContext* ctx, uint16_t control, uint32_t option, uint32_t stored);

// The five column texts of chapter list row index (each at most size
// characters with its terminator): row number, page or range text, kind,
// tray and print value, the last three empty for an empty row and the tray
// and print value for kinds 1 and 2.
void ChapterRowTexts(PrinterContext* ctx, int index, WCHAR (*columns)[64]);
// Start of column k (0-4) of a row whose left and right edges sum to w:
// w x {0, 24, 50, 142, 246} / 320.
int ChapterColumnStart(int w, int k);
// Starts of the five columns of a row whose edges sum to w when column k
// needs at least least[k] pixels (its caption): the columns start at
// ChapterColumnStart, a column narrower than it needs is widened and the
// columns after it move right; then, as far as the row's width allows, they
// move back left into the room the wider columns have over their need. A row
// too narrow for all needs keeps the left columns whole.
void ChapterColumnStarts(int w, const int (&least)[5], int (&starts)[5]);

// The column header the module puts over each chapter list when the list is
// set up: a header control in the list's place, the list moved down below
// it. Its control id is the list's id + 1, and its five captions (row
// number, page, kind, tray, print) are these resource strings.
inline constexpr uint16_t kChapterHeaderCaptions[5] = {6005, 6006, 6007, 6008, 6009};
inline constexpr uint16_t ChapterHeaderId(uint16_t listId) { return uint16_t(listId + 1); }
// Widths of the five header items over a list of window width listWidth
// whose rows are clientWidth wide and start border pixels inside the window,
// column k needing least[k] pixels: each caption starts where
// ChapterColumnStarts puts its column, the last one takes the rest of the
// width. No width is below 0. The rows of a list with a header draw their
// columns where its items are.
void ChapterHeaderWidths(int listWidth, int clientWidth, int border, const int (&least)[5], int (&widths)[5]);

// Delete of the selected row (after the question): the row's record leaves
// the list, the saved count keeps wdmChapterNum from before. Returns the row
// to select (the row before when the last used row was deleted), or -1 when
// nothing was deleted.
int DeleteChapterEntry(PrinterContext* ctx, int selected);

// The chapter tray warning of the Covers tab: 1 when chapters are being
// switched on (the box left checked while its setting is still 0), the paper
// source is not the automatic one and a chapter point uses it as its tray.
int NeedsChapterTrayWarning(PrinterContext* ctx, bool checked, uint64_t boundValue);

}  // namespace ui
