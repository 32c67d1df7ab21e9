// The text of the job's command blocks: the model description's command
// groups walked over the job's settings, with the PJL lines the driver adds
// itself. Every writer runs twice over the same settings, once to measure and
// once to write, and both runs must give the same bytes; the writers here
// therefore take a CommandText that either only counts or also copies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"
#include "common/rulemods/chapter_module.h"
#include "common/model/model_records.h"

namespace corvel {

// Where a command text goes. With no buffer only the position moves; with a
// buffer the bytes are copied at the position and the text is kept
// zero-terminated. A write that would not fit (with its terminator) copies
// nothing and sets `overflow`, which fails the walk.
struct CommandText {
    char* buffer = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
    bool overflow = false;
};

void PutText(CommandText* out, const char* text, size_t length);
void PutText(CommandText* out, const char* text);
// Text that does not come from the model description (names, paths and texts
// the job's settings carry): a control byte below 0x20 or a double quote
// becomes a space, so the text stays inside the one line it is written into.
void PutValueText(CommandText* out, const char* text, size_t length);
void PutValueText(CommandText* out, const char* text);

// "@PJL SET " + name + " = " + value + " \r\n"; the value goes as it stands.
void WritePjlSetLine(const char* name, const char* value, CommandText* out);
// The text before, the value, the text after, each when present.
void WriteCommandValue(const core::OptionCommandPair* pair, const char* value, size_t length, CommandText* out);

// The chapter lines of COUNT records: the trays of the records of kinds 0 and
// 3 (at most TRAYMAX of them) with their tray text and duplex state, then one
// line group per record. The tray text is the command text of the tray's
// option of wdmChapterTray.
void WriteChapterLines(core::PrinterContext* ctx, const core::ChapterRecord* const* records, int count, int trayMax,
                       CommandText* out);

// The device-font line from rdmDeviceFontNum and rdmDeviceFont (nothing
// without fonts).
void WriteDevFontIdCommand(core::PrinterContext* ctx, CommandText* out);
// The font-substitution line from rdmFontTableNum and rdmFontTable.
void WriteSubFontTableCommand(core::PrinterContext* ctx, CommandText* out);

// Walks the group's block: its then-list when its condition holds (or it has
// none), else its else-list. 0 on success, -1 when a command's setting or
// feature is missing or the text does not fit.
int WriteConditionalList(core::PrinterContext* ctx, const core::CommandBlock* block, CommandText* out);
int WriteCommandNodes(core::PrinterContext* ctx, const core::CommandNode* list, CommandText* out);
int WriteSettingCommand(core::PrinterContext* ctx, const core::CommandNodeOption* node, CommandText* out);
// GROUP's text: written into BUFFER when SIZE and BUFFER are given, else only
// measured; the length goes to *OUTLENGTH. 1 for a non-empty text, 0 for
// none, negative on failure.
int RunCommandList(core::PrinterContext* ctx, const core::CommandBlock* group, uint32_t size, char* buffer,
                   uint32_t* outLength);

}  // namespace corvel
