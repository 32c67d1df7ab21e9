// A whole-machine picture of what the driver controls after an installation
// step, as sorted text: files under chosen folders (initialisation-style
// files by section and key, other files by size and checksum), a printer's
// data values and registry keys. Two snapshots compare as strings; a golden
// snapshot is a text file reviewed by hand.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace testsupport {

struct SnapshotFolder {
    std::u16string path;             // a Windows path, without a trailing backslash
    std::vector<std::u16string> names;  // file names to take (wildcards allowed); empty: every file
    bool recurse = false;
};

struct SnapshotScope {
    std::vector<SnapshotFolder> folders;
    HANDLE printer = nullptr;                // its data values, when set
    std::vector<std::u16string> hklmKeys;    // registry keys below HKEY_LOCAL_MACHINE, with their sub-keys
    std::vector<std::u16string> skipValues;  // printer-data values left out (their content is not stable)
};

// The snapshot: one line per file, section, key and value, sorted.
std::string TakeSnapshot(const SnapshotScope& scope);

// The golden file's text (empty when it cannot be read). With the
// environment variable VDLX_UPDATE_GOLDEN set, actual is written to the
// file first, for review.
std::string GoldenSnapshot(const std::string& path, const std::string& actual);

}  // namespace testsupport
