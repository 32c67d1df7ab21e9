// Shared by vdlx model check and vdlx model compile: reading the model
// description a person names, and the cache-file status beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace host {

// The model description's text into *text; on failure prints the one-line
// error and returns 2 (the commands' "file not readable" status), else 0.
int ReadModelFile(const std::string& file, std::string* text);
// What is said of a text in which no statement could be taken at all (another
// encoding, another format, a file cut off): it is no model description, and
// both commands treat it as a model error.
extern const char kNotAModelDescription[];
// Why the model description FILE cannot be installed for a driver ("" when
// it can): it cannot be read (not a regular file, too large), or no statement
// of it compiles (empty, another encoding, not a model description). On
// success *text holds the file's bytes.
std::string ModelInstallProblem(const std::string& file, std::string* text);
// The compile of a model description's text into the image its cache file
// holds: made, not compiled (out of memory), no statement taken (no model
// description), or too large for an image.
enum class ModelImage { kMade, kNotCompiled, kNothingTaken, kTooLarge };
// The image of TEXT into *BLOCK (its guard bytes after it), *SIZE bytes long:
// the bytes of the cache file the driver writes beside the model description.
ModelImage CompileModelImage(const std::string& text, std::vector<BYTE>* block, std::uint64_t* size);
// vdlx model compile FILE [--out CACHE]: the cache file written to CACHE, or
// beside FILE when CACHE is empty; its exit status.
int RunModelCompile(const std::string& file, const std::string& out);
// "current cache file: NAME" when the driver would use the cache file beside
// FILE (whose text is given), otherwise "no current cache file (NAME)".
std::string CacheStatusLine(const std::string& file, const std::string& text);

}  // namespace host
