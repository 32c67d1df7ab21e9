// The registry calls: keys and values under HKEY_LOCAL_MACHINE,
// HKEY_CURRENT_USER and HKEY_USERS, kept in the machine directory
// (registry_store.cpp). HKEY_CLASSES_ROOT, HKEY_CURRENT_CONFIG and the
// performance keys are not provided: they answer ERROR_INVALID_HANDLE.
//
// Behaviour kept from Windows:
// - key and value names compare case-insensitively and keep the case they
//   were created with; subkeys enumerate in name order (case-insensitive),
//   values in the order they were first set;
// - an open key handle names its key; when that key is deleted (here or by
//   another process) the handle answers ERROR_KEY_DELETED;
// - RegDeleteKeyW refuses a key that has subkeys with ERROR_ACCESS_DENIED;
// - value data is returned exactly as stored (a string stored without its
//   terminator comes back without it);
// - registry calls return their error code and leave the last error alone;
// - a handle opened for reading only refuses writes with ERROR_ACCESS_DENIED.
// - a user who is not an administrator (config "admin" 0) may only read
//   HKEY_LOCAL_MACHINE, as its keys' default access-control lists allow:
//   opening or creating a key there with any right to change it answers
//   ERROR_ACCESS_DENIED, and MAXIMUM_ALLOWED gives the reading rights.
#include <algorithm>
#include <cstring>

#include "../machine/internal.h"
#include "identity.h"
#include "registry_store.h"

using vx::reg::Hive;
using vx::reg::Key;
using vx::reg::Value;

namespace {

// Longest single key name SplitPath accepts, in characters.
constexpr size_t kMaxKeyName = 255;
// Longest value name WriteValue accepts, in characters.
constexpr size_t kMaxValueName = 16383;
// Most names a key path may have: SplitPath checks the subkey path, CreateKey the joined one.
constexpr size_t kMaxDepth = 512;

// An open key: the root, the path from it (as found when opened) and the id
// the key had then, so a deleted (or deleted and re-created) key is noticed.
struct KeyObject : vx::KObject {
    int root = 0;
    // Names as stored in the hive, in the case they were created with, from the root down.
    std::vector<std::u16string> path;
    // Locate compares this with the key's current id: a match shows the handle still names the
    // same key, not a re-created one of the same name.
    uint64_t id = 0;
    // Rights fixed when the handle was opened; each value and enumeration call checks its own
    // right here.
    ACCESS_MASK access = 0;
};

// A copy of a handle's state, so every call works on the same plain data whether the handle was a
// predefined root or an opened key.
struct KeyRef {
    int root = 0;
    std::vector<std::u16string> path;
    uint64_t id = 0;
    ACCESS_MASK access = 0;
};

int PredefinedRoot(HKEY h) {
    if (h == HKEY_LOCAL_MACHINE) return vx::reg::kLocalMachine;
    if (h == HKEY_CURRENT_USER) return vx::reg::kCurrentUser;
    if (h == HKEY_USERS) return vx::reg::kUsers;
    // -1 marks a handle that is not one of the three roots provided.
    return -1;
}

bool IsPredefined(HKEY h) {
    // Covers the 128 handle values from HKEY_CLASSES_ROOT up, the range of predefined key handles:
    // the ones not provided answer ERROR_INVALID_HANDLE without a handle lookup, and RegCloseKey
    // treats them all as closed.
    auto v = reinterpret_cast<ULONG_PTR>(h);
    return v >= reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT) &&
           v <= reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT) + 0x7F;
}

// The rights that change a key or its values.
constexpr ACCESS_MASK kKeyChangeRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC |
                                         WRITE_OWNER;

// Keys of ROOT may only be read by the caller.
bool ReadOnlyRoot(int root) { return root == vx::reg::kLocalMachine && !vx::sec::IsAdministrator(); }

LSTATUS ResolveHandle(HKEY h, KeyRef& out) {
    int root = PredefinedRoot(h);
    if (root >= 0) {
        // A predefined root is never opened: it carries an empty path, id 0 (which Locate matches
        // against the hive root's id) and all rights, less the change rights for a read-only root.
        const ACCESS_MASK all = KEY_ALL_ACCESS;
        out = KeyRef{root, {}, 0, ReadOnlyRoot(root) ? ACCESS_MASK(all & ~kKeyChangeRights) : all};
        return ERROR_SUCCESS;
    }
    if (IsPredefined(h)) return ERROR_INVALID_HANDLE;
    // Any other value is looked up as an opened key handle; when no key object is found the answer
    // is ERROR_INVALID_HANDLE.
    auto k = vx::Lookup<KeyObject>(reinterpret_cast<HANDLE>(h));
    if (!k) return ERROR_INVALID_HANDLE;
    out = KeyRef{k->root, k->path, k->id, k->access};
    return ERROR_SUCCESS;
}

// The key a reference names in HIVE, or null when it no longer exists.
Key* Locate(const Hive& hive, const KeyRef& ref) {
    // Walks by name from the root; the id check below then turns away a different key found at the
    // same path.
    const Key* k = &hive.root;
    for (const auto& part : ref.path) {
        k = k->FindSubkey(part);
        if (!k) return nullptr;
    }
    // The const_cast lets the one lookup serve both the reading and the writing callbacks.
    return k->id == ref.id ? const_cast<Key*>(k) : nullptr;
}

// Splits a subkey path into names. NULL and "" give no names; one trailing
// backslash is allowed. A leading or doubled backslash is ERROR_BAD_PATHNAME,
// a name longer than 255 characters ERROR_INVALID_PARAMETER.
LSTATUS SplitPath(LPCWSTR sub, std::vector<std::u16string>& parts) {
    parts.clear();
    // No names means the key the handle itself names.
    if (!sub || !*sub) return ERROR_SUCCESS;
    std::u16string_view s(sub, vx::WideLength(sub));
    if (s.front() == u'\\') return ERROR_BAD_PATHNAME;
    if (s.back() == u'\\') s.remove_suffix(1);
    size_t pos = 0;
    // The <= lets the last name, which runs to the end, be taken; pos then passes the end and the
    // loop stops.
    while (pos <= s.size()) {
        size_t bs = s.find(u'\\', pos);
        if (bs == std::u16string_view::npos) bs = s.size();
        std::u16string_view part = s.substr(pos, bs - pos);
        if (part.empty()) return ERROR_BAD_PATHNAME;
        if (part.size() > kMaxKeyName) return ERROR_INVALID_PARAMETER;
        parts.emplace_back(part);
        pos = bs + 1;
    }
    // Only the subkey path's own depth is checked here; CreateKey adds the handle's depth.
    return parts.size() > kMaxDepth ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

ACCESS_MASK MapKeyAccess(REGSAM sam) {
    // The WOW64 view flags choose nothing here and are dropped.
    ACCESS_MASK a = sam & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    if (a & GENERIC_READ) a |= KEY_READ;
    if (a & GENERIC_WRITE) a |= KEY_WRITE;
    if (a & GENERIC_EXECUTE) a |= KEY_EXECUTE;
    // MAXIMUM_ALLOWED first maps to every right; GrantAccess trims it for a read-only root.
    if (a & (GENERIC_ALL | MAXIMUM_ALLOWED)) a |= KEY_ALL_ACCESS;
    // Example: KEY_QUERY_VALUE | GENERIC_WRITE gives KEY_QUERY_VALUE | KEY_WRITE, with no generic
    // bit left.
    return a & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
}

// The rights granted for SAM on a key of ROOT; false when the caller may not have them.
bool GrantAccess(int root, REGSAM sam, ACCESS_MASK& granted) {
    granted = MapKeyAccess(sam);
    if (!ReadOnlyRoot(root)) return true;
    // Tests the raw SAM, because MapKeyAccess has already cleared MAXIMUM_ALLOWED from granted.
    if (sam & MAXIMUM_ALLOWED) {
        granted &= ~kKeyChangeRights;
        return true;
    }
    // Any change right asked for, even through GENERIC_WRITE or GENERIC_ALL, fails the whole
    // request.
    return (granted & kKeyChangeRights) == 0;
}

HKEY NewKeyHandle(int root, std::vector<std::u16string> path, uint64_t id, ACCESS_MASK access) {
    auto obj = std::make_shared<KeyObject>();
    obj->root = root;
    obj->path = std::move(path);
    obj->id = id;
    obj->access = access;
    // The returned handle is released by RegCloseKey.
    return reinterpret_cast<HKEY>(vx::NewHandle(std::move(obj)));
}

// A null name becomes the empty name, so null and "" name the same value.
std::u16string NameOf(LPCWSTR name) { return name ? std::u16string(name, vx::WideLength(name)) : std::u16string(); }

// A length in characters, the unit the name sizes of these calls use.
DWORD Len(const std::u16string& s) { return static_cast<DWORD>(s.size()); }

// ---- open and create ----------------------------------------------------------

LSTATUS OpenKey(HKEY hKey, LPCWSTR lpSubKey, REGSAM sam, PHKEY phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    KeyRef base;
    LSTATUS rc = ResolveHandle(hKey, base);
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<std::u16string> parts;
    if ((rc = SplitPath(lpSubKey, parts)) != ERROR_SUCCESS) return rc;
    // The new path starts from the handle's and takes each found key's stored name, so the handle
    // keeps the created case whatever case was asked for.
    std::vector<std::u16string> path = base.path;
    uint64_t id = 0;
    rc = vx::reg::Read(base.root, [&](const Hive& hive) -> LSTATUS {
        const Key* k = Locate(hive, base);
        // The base handle's own key is gone: deleted, or deleted and re-created.
        if (!k) return ERROR_KEY_DELETED;
        for (const auto& p : parts) {
            k = k->FindSubkey(p);
            if (!k) return ERROR_FILE_NOT_FOUND;
            path.push_back(k->name);
        }
        id = k->id;
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) return rc;
    ACCESS_MASK granted = 0;
    // Rights are checked only once the key is found, so a missing key answers ERROR_FILE_NOT_FOUND
    // even where the rights would be refused.
    if (!GrantAccess(base.root, sam, granted)) return ERROR_ACCESS_DENIED;
    *phkResult = NewKeyHandle(base.root, std::move(path), id, granted);
    return ERROR_SUCCESS;
}

LSTATUS CreateKey(HKEY hKey, LPCWSTR lpSubKey, REGSAM sam, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    KeyRef base;
    LSTATUS rc = ResolveHandle(hKey, base);
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<std::u16string> parts;
    if ((rc = SplitPath(lpSubKey, parts)) != ERROR_SUCCESS) return rc;
    // The depth of the whole resulting path, as the created keys join the handle's path.
    if (base.path.size() + parts.size() > kMaxDepth) return ERROR_INVALID_PARAMETER;
    ACCESS_MASK granted = 0;
    // Rights are checked before the write, so a refused request changes nothing.
    if (!GrantAccess(base.root, sam, granted)) return ERROR_ACCESS_DENIED;
    std::vector<std::u16string> path = base.path;
    uint64_t id = 0;
    DWORD disposition = REG_OPENED_EXISTING_KEY;
    rc = vx::reg::Write(base.root, [&](Hive& hive, bool& changed) -> LSTATUS {
        Key* k = Locate(hive, base);
        if (!k) return ERROR_KEY_DELETED;
        // Walks the part that exists first; i is then the index of the first missing name.
        size_t i = 0;
        for (; i < parts.size(); ++i) {
            Key* next = k->FindSubkey(parts[i]);
            if (!next) break;
            k = next;
            path.push_back(k->name);
        }
        if (i < parts.size()) {
            // Creating needs KEY_CREATE_SUB_KEY on the base handle, not among the rights asked for
            // the new one; opening a key that exists does not.
            if (!(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
            const uint64_t now = vx::reg::NowFileTime();
            // The deepest existing key is marked written as it gains a child, and every created
            // key gets the same time.
            k->lastWrite = now;
            for (; i < parts.size(); ++i) {
                // Ids come from the hive's counter, which only grows, so a re-created key never
                // matches a handle to the key it replaces.
                k = k->AddSubkey(parts[i], hive.nextId++, now);
                path.push_back(k->name);
            }
            disposition = REG_CREATED_NEW_KEY;
            // The hive is reported changed only when a key was added; opening an existing key
            // leaves it as it is.
            changed = true;
        }
        id = k->id;
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) return rc;
    *phkResult = NewKeyHandle(base.root, std::move(path), id, granted);
    if (lpdwDisposition) *lpdwDisposition = disposition;
    return ERROR_SUCCESS;
}

// ---- values ---------------------------------------------------------------------

// Copies DATA to the caller's buffer with the documented size rules: no
// buffer is a size probe; a small buffer gives ERROR_MORE_DATA and the size.
LSTATUS ReturnData(const std::string& data, LPBYTE lpData, LPDWORD lpcbData) {
    // Sizes are in bytes; with lpData null and lpcbData given the call only reports the size.
    const DWORD need = static_cast<DWORD>(data.size());
    // Without a size pointer nothing is copied or reported; the callers refuse data without a size
    // before this.
    if (!lpcbData) return ERROR_SUCCESS;
    if (lpData) {
        if (*lpcbData < need) {
            *lpcbData = need;
            return ERROR_MORE_DATA;
        }
        if (need) std::memcpy(lpData, data.data(), need);
    }
    *lpcbData = need;
    return ERROR_SUCCESS;
}

// Reads one value: its type and exact bytes.
LSTATUS ReadValue(HKEY hKey, const std::u16string& name, DWORD& type, std::string& data) {
    KeyRef ref;
    LSTATUS rc = ResolveHandle(hKey, ref);
    if (rc != ERROR_SUCCESS) return rc;
    // Reading a value needs KEY_QUERY_VALUE on the handle.
    if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    return vx::reg::Read(ref.root, [&](const Hive& hive) -> LSTATUS {
        const Key* k = Locate(hive, ref);
        if (!k) return ERROR_KEY_DELETED;
        const Value* v = k->FindValue(name);
        if (!v) return ERROR_FILE_NOT_FOUND;
        type = v->type;
        // Type and bytes are copied out inside the read callback, so the caller holds its own copy
        // afterwards.
        data = v->data;
        return ERROR_SUCCESS;
    });
}

LSTATUS WriteValue(HKEY hKey, const std::u16string& name, DWORD type, const BYTE* lpData, DWORD cbData) {
    KeyRef ref;
    LSTATUS rc = ResolveHandle(hKey, ref);
    if (rc != ERROR_SUCCESS) return rc;
    // The checks run in this order: handle, name length, data pointer, rights; the first that
    // fails decides the code.
    if (name.size() > kMaxValueName) return ERROR_INVALID_PARAMETER;
    // A null buffer is accepted only with a size of 0, and stores empty data.
    if (!lpData && cbData) return ERROR_NOACCESS;
    if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::string bytes(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
    return vx::reg::Write(ref.root, [&](Hive& hive, bool& changed) -> LSTATUS {
        Key* k = Locate(hive, ref);
        if (!k) return ERROR_KEY_DELETED;
        Value* v = k->FindValue(name);
        // An existing value keeps its name's case and its place in the list, only type and data
        // change; a new one goes at the end, which gives enumeration its first-set order.
        if (v) {
            v->type = type;
            v->data = std::move(bytes);
        } else {
            k->values.push_back(Value{name, type, std::move(bytes)});
        }
        k->lastWrite = vx::reg::NowFileTime();
        changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS DeleteValue(HKEY hKey, const std::u16string& name) {
    KeyRef ref;
    LSTATUS rc = ResolveHandle(hKey, ref);
    if (rc != ERROR_SUCCESS) return rc;
    if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return vx::reg::Write(ref.root, [&](Hive& hive, bool& changed) -> LSTATUS {
        Key* k = Locate(hive, ref);
        if (!k) return ERROR_KEY_DELETED;
        for (auto it = k->values.begin(); it != k->values.end(); ++it) {
            // The first case-insensitive match is removed; an absent name changes nothing.
            if (vx::EqualNoCase(it->name, name)) {
                k->values.erase(it);
                k->lastWrite = vx::reg::NowFileTime();
                changed = true;
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS DeleteKey(HKEY hKey, LPCWSTR lpSubKey) {
    // Null is refused, while "" deletes the key the handle itself names.
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    KeyRef base;
    LSTATUS rc = ResolveHandle(hKey, base);
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<std::u16string> parts;
    if ((rc = SplitPath(lpSubKey, parts)) != ERROR_SUCCESS) return rc;
    // Refuses a root itself: a predefined handle with no subkey.
    if (base.path.empty() && parts.empty()) return ERROR_ACCESS_DENIED;  // a root key
    return vx::reg::Write(base.root, [&](Hive& hive, bool& changed) -> LSTATUS {
        Key* k = Locate(hive, base);
        if (!k) return ERROR_KEY_DELETED;
        // Find the parent of the key to delete.
        Key* parent = nullptr;
        if (parts.empty()) {
            // Deleting the handle's own key: its parent is reached by walking all but the last
            // name of its path, which Locate has just shown to exist.
            parent = &hive.root;
            for (size_t i = 0; i + 1 < base.path.size(); ++i) parent = parent->FindSubkey(base.path[i]);
        } else {
            parent = k;
            // Otherwise the walk starts at the handle's key and follows all but the last subkey
            // name.
            for (size_t i = 0; i + 1 < parts.size(); ++i) {
                parent = parent->FindSubkey(parts[i]);
                if (!parent) return ERROR_FILE_NOT_FOUND;
            }
            k = parent->FindSubkey(parts.back());
            if (!k) return ERROR_FILE_NOT_FOUND;
        }
        // Only a key without subkeys may be deleted.
        if (!k->subkeys.empty()) return ERROR_ACCESS_DENIED;
        for (auto it = parent->subkeys.begin(); it != parent->subkeys.end(); ++it) {
            // Matched by identity, not by name, so exactly the key found above is erased.
            if (it->get() == k) {
                parent->subkeys.erase(it);
                // The parent is marked written; handles still naming the deleted key now fail
                // Locate.
                parent->lastWrite = vx::reg::NowFileTime();
                changed = true;
                return ERROR_SUCCESS;
            }
        }
        return ERROR_FILE_NOT_FOUND;
    });
}

// ---- enumeration and information --------------------------------------------

struct KeyInfo {
    // Name lengths are in characters, maxValueLen in bytes of stored data.
    DWORD subkeys = 0, maxSubkeyLen = 0, values = 0, maxValueNameLen = 0, maxValueLen = 0;
    uint64_t lastWrite = 0;
};

LSTATUS QueryInfo(HKEY hKey, KeyInfo& info) {
    KeyRef ref;
    LSTATUS rc = ResolveHandle(hKey, ref);
    if (rc != ERROR_SUCCESS) return rc;
    return vx::reg::Read(ref.root, [&](const Hive& hive) -> LSTATUS {
        const Key* k = Locate(hive, ref);
        if (!k) return ERROR_KEY_DELETED;
        info.subkeys = static_cast<DWORD>(k->subkeys.size());
        for (const auto& s : k->subkeys) info.maxSubkeyLen = std::max(info.maxSubkeyLen, Len(s->name));
        info.values = static_cast<DWORD>(k->values.size());
        for (const auto& v : k->values) {
            info.maxValueNameLen = std::max(info.maxValueNameLen, Len(v.name));
            // Measured on the stored bytes, whatever the value's type.
            info.maxValueLen = std::max(info.maxValueLen, static_cast<DWORD>(v.data.size()));
        }
        info.lastWrite = k->lastWrite;
        return ERROR_SUCCESS;
    });
}

void PutFileTime(FILETIME* ft, uint64_t t) {
    if (!ft) return;
    // The 64-bit count split into its low and high 32 bits.
    ft->dwLowDateTime = static_cast<DWORD>(t);
    ft->dwHighDateTime = static_cast<DWORD>(t >> 32);
}

LSTATUS EnumKey(HKEY hKey, DWORD index, std::u16string& name, uint64_t& lastWrite) {
    KeyRef ref;
    LSTATUS rc = ResolveHandle(hKey, ref);
    if (rc != ERROR_SUCCESS) return rc;
    if (!(ref.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    return vx::reg::Read(ref.root, [&](const Hive& hive) -> LSTATUS {
        const Key* k = Locate(hive, ref);
        if (!k) return ERROR_KEY_DELETED;
        // An index past the last subkey ends the enumeration with ERROR_NO_MORE_ITEMS.
        if (index >= k->subkeys.size()) return ERROR_NO_MORE_ITEMS;
        name = k->subkeys[index]->name;
        lastWrite = k->subkeys[index]->lastWrite;
        return ERROR_SUCCESS;
    });
}

LSTATUS EnumValue(HKEY hKey, DWORD index, Value& out) {
    KeyRef ref;
    LSTATUS rc = ResolveHandle(hKey, ref);
    if (rc != ERROR_SUCCESS) return rc;
    if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    return vx::reg::Read(ref.root, [&](const Hive& hive) -> LSTATUS {
        const Key* k = Locate(hive, ref);
        if (!k) return ERROR_KEY_DELETED;
        if (index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
        // The whole value, name, type and data, is copied out of the hive.
        out = k->values[index];
        return ERROR_SUCCESS;
    });
}

// Copies a name to a character buffer of *cch characters (terminator
// included); *cch receives the length without the terminator.
LSTATUS ReturnName(const std::u16string& name, LPWSTR buf, LPDWORD cch) {
    if (!buf || !cch) return ERROR_INVALID_PARAMETER;
    // The buffer must hold the name and its terminator: a 3-character name needs *cch of at least
    // 4; a smaller one gives ERROR_MORE_DATA with *cch left as it was.
    if (*cch <= name.size()) return ERROR_MORE_DATA;
    std::memcpy(buf, name.data(), name.size() * sizeof(WCHAR));
    buf[name.size()] = 0;
    *cch = Len(name);
    return ERROR_SUCCESS;
}

LSTATUS ReturnName(const std::u16string& name, LPSTR buf, LPDWORD cch) {
    if (!buf || !cch) return ERROR_INVALID_PARAMETER;
    // Converted first, so the room needed is counted in bytes of the ANSI name.
    std::string a = vx::WideToAnsi(name);
    if (*cch <= a.size()) return ERROR_MORE_DATA;
    std::memcpy(buf, a.data(), a.size());
    buf[a.size()] = 0;
    *cch = static_cast<DWORD>(a.size());
    return ERROR_SUCCESS;
}

bool IsStringType(DWORD t) { return t == REG_SZ || t == REG_EXPAND_SZ || t == REG_MULTI_SZ; }

// Null becomes an empty string; callers that must tell null from "" test the pointer themselves.
std::u16string WideOf(LPCSTR s) { return s ? vx::AnsiToWide(std::string_view(s)) : std::u16string(); }

}  // namespace

// ============================================================================
// Wide calls
// ============================================================================

WINBASEAPI LSTATUS WINAPI RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    // With no subkey the very handle passed in is returned.
    if (!lpSubKey || !*lpSubKey) {
        // An empty or null subkey only checks the handle and hands the same handle back, opening
        // nothing new.
        KeyRef ref;
        LSTATUS rc = ResolveHandle(hKey, ref);
        if (rc != ERROR_SUCCESS) return rc;
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    // The old call asks for no rights and gets the most allowed: the reading rights on a read-only
    // root.
    return OpenKey(hKey, lpSubKey, MAXIMUM_ALLOWED, phkResult);
}

WINBASEAPI LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired,
                                        PHKEY phkResult) {
    // The options argument is ignored.
    return OpenKey(hKey, lpSubKey, samDesired, phkResult);
}

WINBASEAPI LSTATUS WINAPI RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    // An empty subkey returns the handle passed in, as RegOpenKeyW does.
    if (!lpSubKey || !*lpSubKey) return RegOpenKeyW(hKey, lpSubKey, phkResult);
    return CreateKey(hKey, lpSubKey, MAXIMUM_ALLOWED, phkResult, nullptr);
}

WINBASEAPI LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                                          LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
    // Null is refused, but "" reaches CreateKey and opens a new handle to the handle's own key,
    // with REG_OPENED_EXISTING_KEY.
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    return CreateKey(hKey, lpSubKey, samDesired, phkResult, lpdwDisposition);
}

WINBASEAPI LSTATUS WINAPI RegCloseKey(HKEY hKey) {
    // Predefined handles, provided or not, close as a success without being released.
    if (IsPredefined(hKey)) return ERROR_SUCCESS;
    // Checks that the handle is an opened key before it is released.
    if (!vx::Lookup<KeyObject>(reinterpret_cast<HANDLE>(hKey))) return ERROR_INVALID_HANDLE;
    vx::ReleaseHandle(reinterpret_cast<HANDLE>(hKey));
    return ERROR_SUCCESS;
}

WINBASEAPI LSTATUS WINAPI RegFlushKey(HKEY hKey) {
    // Every change is already in its file when the call that made it returns.
    KeyRef ref;
    // Only the handle is checked; a deleted key is not looked for here.
    return ResolveHandle(hKey, ref);
}

WINBASEAPI LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                                           LPDWORD lpcbData) {
    // A buffer without a size is refused before the read.
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    DWORD type;
    std::string data;
    LSTATUS rc = ReadValue(hKey, NameOf(lpValueName), type, data);
    if (rc != ERROR_SUCCESS) return rc;
    // The type is written even when the data then does not fit.
    if (lpType) *lpType = type;
    return ReturnData(data, lpData, lpcbData);
}

WINBASEAPI LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                                         DWORD cbData) {
    return WriteValue(hKey, NameOf(lpValueName), dwType, lpData, cbData);
}

WINBASEAPI LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    return DeleteValue(hKey, NameOf(lpValueName));
}

WINBASEAPI LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) { return DeleteKey(hKey, lpSubKey); }

namespace {

// RegEnumKeyExW and RegEnumKeyExA: the same walk, the name returned wide or
// in the ANSI code page.
template <class CharT>
LSTATUS EnumKeyEx(HKEY hKey, DWORD dwIndex, CharT* lpName, LPDWORD lpcchName, CharT* lpClass, LPDWORD lpcchClass,
                  FILETIME* lpftLastWriteTime) {
    // The name buffer and its size are required; class and time are optional.
    if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
    std::u16string name;
    uint64_t lastWrite = 0;
    LSTATUS rc = EnumKey(hKey, dwIndex, name, lastWrite);
    if (rc != ERROR_SUCCESS) return rc;
    // CharT picks the wide or the ANSI ReturnName, and with it the unit of *lpcchName.
    if ((rc = ReturnName(name, lpName, lpcchName)) != ERROR_SUCCESS) return rc;
    // Keys carry no class here: an empty class string.
    if (lpcchClass) {
        if (lpClass && *lpcchClass) lpClass[0] = 0;
        *lpcchClass = 0;
    }
    PutFileTime(lpftLastWriteTime, lastWrite);
    return ERROR_SUCCESS;
}

}  // namespace

WINBASEAPI LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD,
                                        LPWSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
    return EnumKeyEx(hKey, dwIndex, lpName, lpcchName, lpClass, lpcchClass, lpftLastWriteTime);
}

WINBASEAPI LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                        LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    // The name buffer is required; data and type are optional, but data needs its size.
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    Value v;
    LSTATUS rc = EnumValue(hKey, dwIndex, v);
    if (rc != ERROR_SUCCESS) return rc;
    // The name room is checked before the data: when it is short the call reports the data size,
    // leaves the name count as it was and copies nothing.
    if (*lpcchValueName <= v.name.size()) {
        if (lpcbData) *lpcbData = static_cast<DWORD>(v.data.size());
        return ERROR_MORE_DATA;
    }
    rc = ReturnData(v.data, lpData, lpcbData);
    // The type is set even when the data buffer is too small; the name is copied only once the
    // data fits.
    if (lpType) *lpType = v.type;
    if (rc != ERROR_SUCCESS) return rc;
    return ReturnName(v.name, lpValueName, lpcchValueName);
}

WINBASEAPI LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD,
                                           LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                           LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                           LPDWORD lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime) {
    KeyInfo info;
    LSTATUS rc = QueryInfo(hKey, info);
    if (rc != ERROR_SUCCESS) return rc;
    if (lpcchClass) {
        // Keys carry no class, so the class comes back empty.
        if (lpClass && *lpcchClass) lpClass[0] = 0;
        *lpcchClass = 0;
    }
    if (lpcSubKeys) *lpcSubKeys = info.subkeys;
    // The longest subkey name in characters, as QueryInfo measured it.
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = info.maxSubkeyLen;
    // No classes and no security descriptors are kept, so both sizes are 0.
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = info.values;
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = info.maxValueNameLen;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = info.maxValueLen;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    PutFileTime(lpftLastWriteTime, info.lastWrite);
    return ERROR_SUCCESS;
}

// ============================================================================
// 8-bit calls: names converted from and to the ANSI code page; string data
// (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) converted both ways, other data as is.
// The size a query reports for string data is the size of the converted text.
// ============================================================================

namespace {

// Stored string data is UTF-16LE: each byte pair becomes one character before conversion. Example:
// 7 stored bytes give 3 characters, and the seventh byte is appended after the converted text.
std::string NarrowData(DWORD type, const std::string& data) {
    if (!IsStringType(type)) return data;
    std::u16string w(data.size() / 2, u'\0');
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                     (static_cast<unsigned char>(data[2 * i + 1]) << 8));
    std::string a = vx::WideToAnsi(w);
    if (data.size() % 2) a.push_back(data.back());  // an odd trailing byte stays as stored
    return a;
}

std::string WidenData(DWORD type, const BYTE* p, DWORD cb) {
    // A null buffer stores nothing; RegSetValueExA has already refused a null buffer with a
    // nonzero size.
    if (!p) return {};
    std::string raw(reinterpret_cast<const char*>(p), cb);
    if (!IsStringType(type)) return raw;
    std::u16string w = vx::AnsiToWide(raw);
    std::string out;
    // Each character is written low byte first, the UTF-16LE form the wide calls store: "ab"
    // becomes the four bytes a, 0, b, 0.
    for (char16_t c : w) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

}  // namespace

WINBASEAPI LSTATUS WINAPI RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    std::u16string w = WideOf(lpSubKey);
    // The pointer test keeps null apart from "", which the wide calls treat differently.
    return RegOpenKeyW(hKey, lpSubKey ? w.c_str() : nullptr, phkResult);
}

WINBASEAPI LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                        PHKEY phkResult) {
    std::u16string w = WideOf(lpSubKey);
    // Null stays null, as in RegOpenKeyA.
    return RegOpenKeyExW(hKey, lpSubKey ? w.c_str() : nullptr, ulOptions, samDesired, phkResult);
}

WINBASEAPI LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR, DWORD dwOptions,
                                          REGSAM samDesired, LPSECURITY_ATTRIBUTES sa, PHKEY phkResult,
                                          LPDWORD lpdwDisposition) {
    std::u16string w = WideOf(lpSubKey);
    // Null stays null for the wide call to refuse; the class is dropped, keys carry none.
    return RegCreateKeyExW(hKey, lpSubKey ? w.c_str() : nullptr, Reserved, nullptr, dwOptions, samDesired, sa,
                           phkResult, lpdwDisposition);
}

WINBASEAPI LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                                           LPDWORD lpcbData) {
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    DWORD type;
    std::string data;
    LSTATUS rc = ReadValue(hKey, WideOf(lpValueName), type, data);
    if (rc != ERROR_SUCCESS) return rc;
    if (lpType) *lpType = type;
    // The size reported and copied is that of the converted text, which can differ from the stored
    // size.
    return ReturnData(NarrowData(type, data), lpData, lpcbData);
}

WINBASEAPI LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                                         DWORD cbData) {
    // Checked here because WidenData turns a null buffer into empty data, which WriteValue would
    // then accept.
    if (!lpData && cbData) return ERROR_NOACCESS;
    // String data is stored as UTF-16LE, the form the wide calls read.
    std::string data = WidenData(dwType, lpData, cbData);
    return WriteValue(hKey, WideOf(lpValueName), dwType, reinterpret_cast<const BYTE*>(data.data()),
                      static_cast<DWORD>(data.size()));
}

WINBASEAPI LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    return DeleteValue(hKey, WideOf(lpValueName));
}

WINBASEAPI LSTATUS WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    // Null must be refused here: WideOf would turn it into "", which deletes the handle's own key.
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    std::u16string w = WideOf(lpSubKey);
    return DeleteKey(hKey, w.c_str());
}

WINBASEAPI LSTATUS WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD,
                                        LPSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
    return EnumKeyEx(hKey, dwIndex, lpName, lpcchName, lpClass, lpcchClass, lpftLastWriteTime);
}

WINBASEAPI LSTATUS WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                           LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                           LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                           LPDWORD lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime) {
    // The wide call gets no class buffer, so the ANSI one is cleared here; the wide call still
    // sets *lpcchClass to 0.
    if (lpcchClass) {
        if (lpClass && *lpcchClass) lpClass[0] = 0;
    }
    return RegQueryInfoKeyW(hKey, nullptr, lpcchClass, lpReserved, lpcSubKeys, lpcbMaxSubKeyLen, lpcbMaxClassLen,
                            lpcValues, lpcbMaxValueNameLen, lpcbMaxValueLen, lpcbSecurityDescriptor,
                            lpftLastWriteTime);
}
