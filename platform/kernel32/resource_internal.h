// Internal interface between module loading and resources: the parsed
// resources of a module, and the access other parts of the stand-in (dialogs,
// bitmaps, menus of the window manager) use to read entries whose data they
// interpret themselves.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../machine/internal.h"

namespace vx {

// One resource. Types and names are numbers or upper-cased strings, as
// Windows keeps them.
struct ResourceEntry {
    WORD typeId = 0;              // RT_* number; 0 for a named type
    std::u16string typeName;      // the type's name when typeId == 0
    WORD id = 0;                  // the resource number; 0 for a named resource
    std::u16string name;          // the resource's name when id == 0
    std::string args;             // header line after the id, as written
    std::vector<std::string> body;  // the indented lines that follow, as written
    std::vector<BYTE> data;       // what LoadResource answers
    int line = 0;                 // line of the header in the file
};

struct ResourceSet {
    std::vector<std::unique_ptr<ResourceEntry>> entries;  // stable addresses: an HRSRC points at one
    std::map<WORD, std::u16string> strings;               // string id -> text
    const ResourceEntry* Find(WORD typeId, const std::u16string& typeName, WORD id, const std::u16string& name) const;
    bool Owns(const void* entry) const;
};

// True when a file starting with HEAD is a resource library.
bool IsResourceFile(const std::string& head);
// Parses the text of a resource file. HOSTDIR is the host folder of the file
// (files named by entries are relative to it). Null, with *error set to
// "line N: reason", for a malformed file.
std::shared_ptr<const ResourceSet> ParseResources(const std::string& text, const std::string& hostDir,
                                                  std::string* error);
// Reads and parses a resource file (host path): null with *error on failure.
std::shared_ptr<const ResourceSet> LoadResourceFile(const std::string& hostPath, std::string* error);

// The resources of a loaded module (null when it has none). *known is false
// when the handle names no loaded module. Implemented with module loading.
std::shared_ptr<const ResourceSet> ModuleResources(HMODULE module, bool* known);

}  // namespace vx
