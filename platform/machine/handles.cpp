// The table of kernel object handles (files, mappings, mutexes, tokens, ...).
// Handle values are small multiples of four, as on Windows, and are never
// INVALID_HANDLE_VALUE or NULL.
#include <map>
#include <mutex>

#include "internal.h"

namespace vx {
namespace {
std::mutex g_lock;
std::map<uintptr_t, std::shared_ptr<KObject>> g_table;
uintptr_t g_next = 0x100;
}  // namespace

HANDLE NewHandle(std::shared_ptr<KObject> obj) {
    std::lock_guard<std::mutex> g(g_lock);
    uintptr_t v;
    do {
        v = g_next;
        g_next += 4;
        if (g_next >= 0x7FFFFFF0) g_next = 0x100;
    } while (g_table.count(v));
    g_table[v] = std::move(obj);
    return reinterpret_cast<HANDLE>(v);
}

std::shared_ptr<KObject> LookupHandle(HANDLE h) {
    std::lock_guard<std::mutex> g(g_lock);
    auto it = g_table.find(reinterpret_cast<uintptr_t>(h));
    return it == g_table.end() ? nullptr : it->second;
}

bool ReleaseHandle(HANDLE h) {
    std::shared_ptr<KObject> keep;  // destroyed outside the table lock
    std::lock_guard<std::mutex> g(g_lock);
    auto it = g_table.find(reinterpret_cast<uintptr_t>(h));
    if (it == g_table.end()) return false;
    keep = std::move(it->second);
    g_table.erase(it);
    return true;
}

}  // namespace vx
