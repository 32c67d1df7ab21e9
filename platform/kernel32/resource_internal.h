// Internal interface between module loading and resources: the resources of a
// module, read from a compiled resource file (.res), and the access other
// parts of the stand-in use to read entries whose data they interpret
// themselves (dialog and menu templates, bitmaps).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "../machine/internal.h"

namespace vx {

// One resource of a compiled resource file. Types and names are numbers or
// upper-cased strings, as Windows keeps them.
struct ResourceEntry {
    WORD typeId = 0;          // RT_* number; 0 for a named type
    std::u16string typeName;  // the type's name when typeId == 0
    WORD id = 0;              // the resource number; 0 for a named resource
    std::u16string name;      // the resource's name when id == 0
    WORD language = 0;        // LANGID
    size_t offset = 0;        // the data: bytes [offset, offset + size) of the file
    DWORD size = 0;
};

struct ResourceSet {
    std::vector<BYTE> file;              // the whole file; entries point into it
    std::vector<ResourceEntry> entries;  // never resized once read: an HRSRC points at one
    // The entries of each type and name in file order, and the types there
    // are (keys from ResourceKey), so a lookup does not walk every entry.
    std::unordered_map<std::u16string, std::vector<size_t>> byName;
    std::unordered_set<std::u16string> types;
    // The string-table blocks (type 6) by number, as byName holds them: the
    // look-up every LoadString makes, without building a key.
    std::unordered_map<WORD, std::vector<size_t>> stringBlocks;
    static std::u16string ResourceKey(WORD typeId, const std::u16string& typeName, WORD id, const std::u16string& name,
                                      bool typeOnly = false);
    // The resource of that type and name in LANGUAGE. A neutral LANGUAGE
    // (primary language LANG_NEUTRAL) takes the user's language or the
    // closest there is; any other must match exactly. Null when there is no
    // such resource, with *error (when given) the error to report.
    const ResourceEntry* Find(WORD typeId, const std::u16string& typeName, WORD id, const std::u16string& name,
                              WORD language, DWORD* error = nullptr) const;
    // The entry of FOUND (entries of one type and name) that a request in
    // LANGUAGE takes, as Find chooses; null when none fits.
    const ResourceEntry* Choose(const std::vector<size_t>& found, WORD language) const;
    bool Owns(const void* entry) const;
    const BYTE* Data(const ResourceEntry& e) const { return file.data() + e.offset; }
};

// True when a file starting with HEAD is a compiled resource file: it opens
// with the empty entry every such file starts with.
bool IsResourceFile(const std::string& head);
// Reads the bytes of a compiled resource file. Null, with *error saying why,
// for a malformed file.
std::shared_ptr<const ResourceSet> ParseResources(std::vector<BYTE> file, std::string* error);
// Reads and parses a resource file (host path): null with *error on failure.
std::shared_ptr<const ResourceSet> LoadResourceFile(const std::string& hostPath, std::string* error);
// The resources kept from the file at HOSTPATH when ST (its status, just
// taken) shows it unchanged since they were read; null otherwise.
std::shared_ptr<const ResourceSet> KeptResourceFile(const std::string& hostPath, const struct stat& st);

// The resources of a loaded module (null when it has none). *known is false
// when the handle names no loaded module. Implemented with module loading.
std::shared_ptr<const ResourceSet> ModuleResources(HMODULE module, bool* known);

}  // namespace vx
