// The registry's persistent store: one text file per root key in the machine
// directory's registry/ folder, parsed into a tree of keys and values.
//
// Every call works on a fresh view of its file: the parsed tree is kept only
// as long as the file's identity (inode, size, modification time) is unchanged,
// so a change made by another process is seen at the next call. Writers take
// the root's cross-process lock, re-read, change the tree and replace the file
// atomically.
//
// A file that cannot be parsed is refused: every call on that root answers
// ERROR_BADDB and the file is never overwritten, so nothing in it is lost.
// A missing file is an empty root.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../include/advapi32.h"

namespace vx::reg {

struct Value {
    std::u16string name;  // empty: the key's default value
    DWORD type = REG_NONE;
    std::string data;     // the exact bytes stored
};

struct Key {
    std::u16string name;     // as created
    uint64_t id = 0;         // unique within its root; 0 for the root itself
    uint64_t lastWrite = 0;  // FILETIME, 100 ns since 1601
    std::vector<Value> values;                  // in creation order
    std::vector<std::unique_ptr<Key>> subkeys;  // sorted by name, case-insensitively

    Key* FindSubkey(std::u16string_view n) const;
    Value* FindValue(std::u16string_view n);
    const Value* FindValue(std::u16string_view n) const;
    Key* AddSubkey(std::u16string n, uint64_t newId, uint64_t time);  // keeps the order
};

struct Hive {
    Key root;
    uint64_t nextId = 1;
};

enum Root { kLocalMachine = 0, kCurrentUser = 1, kUsers = 2, kRootCount = 3 };

// Runs FN on the current contents of ROOT. ERROR_BADDB when the file is corrupt.
LSTATUS Read(int root, const std::function<LSTATUS(const Hive&)>& fn);
// Runs FN on the current contents of ROOT under the root's lock; when FN
// succeeds and sets CHANGED, the file is rewritten (ERROR_CANTWRITE on failure).
LSTATUS Write(int root, const std::function<LSTATUS(Hive&, bool& changed)>& fn);

// Text form of a hive and back (exposed for the store's own checks).
std::string Serialize(const Hive& h);
bool Parse(const std::string& text, Hive& out);

uint64_t NowFileTime();

}  // namespace vx::reg
