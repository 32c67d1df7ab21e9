// Text helpers of the host tool: the terminal speaks UTF-8, the driver UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32.h"

namespace host {

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string Narrow(std::u16string_view s);
// The same for a NUL-terminated string; a null pointer gives nullText.
std::string Narrow(const WCHAR* s, const char* nullText = "(none)");
// UTF-8 to UTF-16 (ill-formed bytes become U+FFFD).
std::u16string Widen(std::string_view s);
// 8-bit text of the ANSI code page (a model description's) to UTF-8.
std::string AnsiToUtf8(std::string_view s);
// Any bytes to valid UTF-8 (ill-formed bytes become U+FFFD).
std::string ValidUtf8(std::string_view s);
// Text from a user or a file as a message shows it: its control characters
// (C0 and DEL) written as \xNN, so that the message stays one line and no
// escape sequence reaches the terminal.
std::string EscapeControls(std::string_view s);
// A name or path from a user or a file as a message shows it: at most its
// first 60 bytes, whole characters ("..." after a longer one: a whole
// 100,000-character name helps no one), its control characters escaped.
std::string Shown(std::string_view s);
// A file or folder path as a message shows it: a path over 60 bytes keeps
// its first 20 bytes and its end with the file name (the last 40 bytes, or
// the whole name up to 120 with the separator before it), whole characters,
// "..." for what is left out between; its control characters escaped.
std::string ShownPath(std::string_view path);
// A JSON string literal of valid UTF-8 text (quotes, backslashes and
// control characters escaped).
std::string JsonString(std::string_view utf8);

// A count from the command line: decimal digits only, from MIN to MAX (at
// most nine digits). False when it is anything else.
bool ParseCount(std::string_view text, unsigned long min, unsigned long max, unsigned long* out);
// The pages of a job the command line asks for, VERB naming the command in
// the error ("print job"): --pages N, 1 to 1000 (GIVEN, when PRESENT), else
// one page. "" with *pages set; else the error, *wrongWords set for 0, a job of no
// pages being the wrong words as a job of no printer is.
std::string JobPageCount(const std::string& verb, bool present, std::string_view given, unsigned long* pages,
                         bool* wrongWords);

}  // namespace host
