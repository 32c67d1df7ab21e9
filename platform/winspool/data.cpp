// Printer data: the typed values the spooler keeps per printer. The plain calls
// (GetPrinterDataW, SetPrinterDataW, DeletePrinterDataW, EnumPrinterDataW)
// work on the key "PrinterDriverData"; the Ex calls name their key, and the key
// "PrinterDriverData" there reaches the same values. Key and value names
// compare without regard to case; values keep their type and exact bytes
// (strings are stored as given, terminator or not).
#include <algorithm>

#include "spooler_internal.h"

namespace vx::spool {

// Folds each unit through UpperChar into a copy; the byKey_ lists are keyed by this form, so keys
// that differ only in case share one list.
std::u16string DataTable::Fold(std::u16string_view s) {
    std::u16string out(s);
    for (char16_t& c : out) c = UpperChar(c);
    return out;
}

// The folded key's length first, so no key and name pair collides with another.
std::u16string DataTable::IndexKey(std::u16string_view key, std::u16string_view name) {
    // For key "ab" and name "c" the stored key is {2, 0, 'A', 'B', 'C'}, while key "abc" and name
    // "" give {3, 0, 'A', 'B', 'C'}. The two length units (low 16 bits, then high) fix where the
    // key ends and the name begins.
    std::u16string k;
    k.reserve(key.size() + name.size() + 2);
    k.push_back(static_cast<char16_t>(key.size() & 0xFFFF));
    k.push_back(static_cast<char16_t>(key.size() >> 16));
    k += Fold(key);
    k += Fold(name);
    return k;
}

namespace {

// FNV-1a over 16-bit units, the same for an index key and for the units a
// lookup folds on the fly.
struct UnitHash {
    // Starts from the 64-bit FNV offset basis, and Add xors in one whole 16-bit unit before
    // multiplying by the FNV prime. The result is cut to size_t on return.
    uint64_t h = 1469598103934665603ull;
    void Add(char16_t c) { h = (h ^ c) * 1099511628211ull; }
};

}  // namespace

size_t DataTable::IndexHash::operator()(const std::u16string& folded) const {
    UnitHash u;
    for (char16_t c : folded) u.Add(c);
    return static_cast<size_t>(u.h);
}

// Hashes a lookup without building a string. It feeds the same units in the same order that
// IndexKey stores: two length units, then each key and name unit through UpperChar. A lookup and
// its stored key therefore always hash alike, which the find by Lookup in Find and Erase relies
// on.
size_t DataTable::IndexHash::operator()(const Lookup& l) const {
    UnitHash u;
    u.Add(static_cast<char16_t>(l.key.size() & 0xFFFF));
    u.Add(static_cast<char16_t>(l.key.size() >> 16));
    for (char16_t c : l.key) u.Add(UpperChar(c));
    for (char16_t c : l.name) u.Add(UpperChar(c));
    return static_cast<size_t>(u.h);
}

// Total length is compared first, which keeps every folded[at++] below in range. Then come the two
// length units and then the folded units one by one.
bool DataTable::IndexEqual::operator()(const std::u16string& folded, const Lookup& l) const {
    if (folded.size() != 2 + l.key.size() + l.name.size()) return false;
    if (folded[0] != static_cast<char16_t>(l.key.size() & 0xFFFF) ||
        folded[1] != static_cast<char16_t>(l.key.size() >> 16))
        return false;
    size_t at = 2;
    for (char16_t c : l.key)
        if (folded[at++] != UpperChar(c)) return false;
    for (char16_t c : l.name)
        if (folded[at++] != UpperChar(c)) return false;
    return true;
}

// The returned pointer points into slots_. It holds only until the next Set, Erase or Reindex,
// since the vector may grow or be compacted.
const DataValue* DataTable::Find(std::u16string_view key, std::u16string_view name) const {
    auto it = index_.find(Lookup{key, name});
    return it == index_.end() ? nullptr : &slots_[it->second].value;
}

void DataTable::Set(DataValue v) {
    std::u16string k = IndexKey(v.key, v.name);
    auto it = index_.find(k);
    // An existing key and name, in any case, is updated in place: only type and bytes change, so
    // the stored key and name keep the spelling of the first Set.
    if (it != index_.end()) {
        DataValue& old = slots_[it->second].value;
        old.type = v.type;  // keeps its place in the enumeration order
        old.bytes = std::move(v.bytes);
        return;
    }
    // A new value takes the next slot number. Slot numbers only grow between compactions, so each
    // byKey_ list stays ascending, as the binary search in Erase requires.
    const size_t slot = slots_.size();
    byKey_[Fold(v.key)].push_back(slot);
    index_.emplace(std::move(k), slot);
    slots_.push_back(Slot{std::move(v), true});
}

bool DataTable::Erase(std::u16string_view key, std::u16string_view name) {
    auto it = index_.find(Lookup{key, name});
    if (it == index_.end()) return false;
    const size_t slot = it->second;
    index_.erase(it);
    // Removes the slot from its key's ascending list by binary search. A list left empty is
    // dropped, so CountIn answers 0 through the missing entry.
    auto list = byKey_.find(Fold(key));
    if (list != byKey_.end()) {
        auto at = std::lower_bound(list->second.begin(), list->second.end(), slot);
        if (at != list->second.end() && *at == slot) list->second.erase(at);
        if (list->second.empty()) byKey_.erase(list);
    }
    // The slot stays behind as a tombstone, so the slot numbers held in index_ and byKey_ stay
    // valid. Clearing the value frees its bytes.
    slots_[slot].live = false;
    slots_[slot].value = DataValue{};
    // Compacts once tombstones exceed half the slots. With 10 slots, the sixth tombstone makes
    // gaps_ 6, above 5, and Reindex leaves 4 slots.
    if (++gaps_ > slots_.size() / 2) Reindex();
    return true;
}

// Closes the gaps and builds the indexes again.
void DataTable::Reindex() {
    // Live slots keep their old order, so creation order, and with it enumeration order, survives.
    // Every slot number changes, so both indexes are rebuilt from the new positions.
    std::vector<Slot> live;
    live.reserve(slots_.size() - gaps_);
    for (auto& s : slots_)
        if (s.live) live.push_back(std::move(s));
    slots_ = std::move(live);
    gaps_ = 0;
    index_.clear();
    byKey_.clear();
    for (size_t i = 0; i < slots_.size(); ++i) {
        index_.emplace(IndexKey(slots_[i].value.key, slots_[i].value.name), i);
        byKey_[Fold(slots_[i].value.key)].push_back(i);
    }
}

size_t DataTable::CountIn(std::u16string_view key) const {
    auto it = byKey_.find(Fold(key));
    return it == byKey_.end() ? 0 : it->second.size();
}

// Gives the i-th live value of a key in creation order, or null past the end. Erasing a value
// shifts every later value down one place.
const DataValue* DataTable::AtIn(std::u16string_view key, size_t i) const {
    auto it = byKey_.find(Fold(key));
    return it == byKey_.end() || i >= it->second.size() ? nullptr : &slots_[it->second[i]].value;
}

// Returns an empty vector for an unknown key. Like the pointer from Find, these pointers hold only
// until the table changes.
std::vector<const DataValue*> DataTable::ValuesIn(std::u16string_view key) const {
    std::vector<const DataValue*> out;
    auto it = byKey_.find(Fold(key));
    if (it == byKey_.end()) return out;
    out.reserve(it->second.size());
    for (size_t slot : it->second) out.push_back(&slots_[slot].value);
    return out;
}

}  // namespace vx::spool

using namespace vx;
using namespace vx::spool;

namespace {

const char16_t kDefaultKey[] = u"PrinterDriverData";

// Records the code as the last error through SetError and also returns it, because these calls
// answer with the code itself.
DWORD Ret(DWORD err) {
    SetError(err);
    return err;
}

// Stores a string as REG_SZ bytes: its UTF-16 units plus a two-byte terminator, so u"x64" becomes
// 8 bytes.
std::string WideBytes(std::u16string_view s) {
    std::string b(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(char16_t));
    b.append(2, '\0');
    return b;
}

// Stores a REG_DWORD little-endian, whatever the host order: 3 becomes the bytes 03 00 00 00.
std::string DwordBytes(DWORD v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

// The values a print-server handle answers (read-only).
std::vector<DataValue> ServerValues() {
    // Built anew on each call, so callers keep the returned vector alive for as long as they hold
    // pointers into it.
    return {
        {kDefaultKey, u"DefaultSpoolDirectory", REG_SZ, WideBytes(u"C:\\Windows\\System32\\spool\\PRINTERS")},
        {kDefaultKey, u"MajorVersion", REG_DWORD, DwordBytes(3)},
        {kDefaultKey, u"MinorVersion", REG_DWORD, DwordBytes(0)},
        {kDefaultKey, u"Architecture", REG_SZ, WideBytes(u"x64")},
        {kDefaultKey, u"DsPresent", REG_DWORD, DwordBytes(0)},
    };
}

const DataValue* FindServerValue(const std::vector<DataValue>& values, std::u16string_view key,
                                 std::u16string_view name) {
    for (const auto& v : values)
        if (EqualNoCase(v.key, key) && EqualNoCase(v.name, name)) return &v;
    return nullptr;
}

// A handle whose printer data may be read: its printer (or the server) and
// an access right that allows reading; 0, or the error to answer.
DWORD ResolveForReading(HANDLE hPrinter, std::shared_ptr<PrinterHandle>& h, PrinterRef& p) {
    // The handle is resolved before rights are checked, so a bad handle answers before a missing
    // right. Any one of the four rights below allows reading.
    if (DWORD err = ResolvePrinter(hPrinter, h, p, true, Confirm::ByCounter)) return err;
    if (!(h->granted & (PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE |
                        SERVER_ACCESS_ADMINISTER)))
        return ERROR_ACCESS_DENIED;
    return 0;
}

DWORD GetData(HANDLE hPrinter, LPCWSTR key, LPCWSTR name, LPDWORD pType, LPBYTE pData, DWORD nSize,
              LPDWORD pcbNeeded) {
    std::shared_ptr<PrinterHandle> h;
    PrinterRef p;
    // The handle is checked before the arguments, so when both are bad the handle's error is the
    // one reported.
    if (DWORD err = ResolveForReading(hPrinter, h, p)) return Ret(err);
    if (!key || !*key || !name || !pcbNeeded) return Ret(ERROR_INVALID_PARAMETER);
    // A server handle never reads a printer table, only the fixed list. server stays in scope
    // because v may point into it.
    const DataValue* v = h->server ? nullptr : p->data.Find(key, name);
    std::vector<DataValue> server;
    if (h->server) {
        server = ServerValues();
        v = FindServerValue(server, key, name);
    }
    if (!v) {
        *pcbNeeded = 0;
        return Ret(ERROR_FILE_NOT_FOUND);
    }
    // Size and type are written before the buffer check. For an 8-byte value and nSize 4,
    // *pcbNeeded is 8 and the answer is ERROR_MORE_DATA.
    DWORD size = static_cast<DWORD>(v->bytes.size());
    *pcbNeeded = size;
    if (pType) *pType = v->type;
    if (nSize < size) return Ret(ERROR_MORE_DATA);
    // An empty value succeeds with no buffer at all; pData matters only when there are bytes to
    // copy.
    if (size) {
        if (!pData) return Ret(ERROR_INVALID_PARAMETER);
        std::memcpy(pData, v->bytes.data(), size);
    }
    return Ret(ERROR_SUCCESS);
}

// The handle of a change of printer data: a printer handle with the right to
// administer (the server's values are read-only).
DWORD WritableHandle(HANDLE hPrinter, std::shared_ptr<PrinterHandle>& h) {
    h = LookupPrinterHandle(hPrinter);
    if (!h) return ERROR_INVALID_HANDLE;
    // A server handle is refused even with administer rights, because its values are the fixed
    // list.
    if (h->server) return ERROR_ACCESS_DENIED;
    if (!(h->granted & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

DWORD SetData(HANDLE hPrinter, LPCWSTR key, LPCWSTR name, DWORD type, LPBYTE pData, DWORD cbData) {
    // The handle is checked first, the arguments next and the rights last; that order decides
    // which error is reported.
    if (!LookupPrinterHandle(hPrinter)) return Ret(ERROR_INVALID_HANDLE);
    if (!key || !*key || !name || (!pData && cbData)) return Ret(ERROR_INVALID_PARAMETER);
    std::shared_ptr<PrinterHandle> h;
    if (DWORD err = WritableHandle(hPrinter, h)) return Ret(err);
    // A null pData with cbData 0 stores an empty value. The bytes are copied into the string
    // before the store sees them.
    std::string bytes(reinterpret_cast<const char*>(pData), pData ? cbData : 0);
    StoreLock lock;
    DWORD err = SetPrinterValue(h->name, DataValue{key, name, type, std::move(bytes)});
    // loggedData is set only when the store accepted the change.
    if (err == ERROR_SUCCESS) h->loggedData = true;
    return Ret(err);
}

DWORD DeleteData(HANDLE hPrinter, LPCWSTR key, LPCWSTR name) {
    if (!LookupPrinterHandle(hPrinter)) return Ret(ERROR_INVALID_HANDLE);
    if (!key || !*key || !name) return Ret(ERROR_INVALID_PARAMETER);
    std::shared_ptr<PrinterHandle> h;
    if (DWORD err = WritableHandle(hPrinter, h)) return Ret(err);
    StoreLock lock;
    DWORD err = ErasePrinterValue(h->name, key, name);
    if (err == ERROR_SUCCESS) h->loggedData = true;
    return Ret(err);
}

}  // namespace

WINBASEAPI DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                        LPDWORD pcbNeeded) {
    return GetData(hPrinter, kDefaultKey, pValueName, pType, pData, nSize, pcbNeeded);
}

WINBASEAPI DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                          LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
    return GetData(hPrinter, pKeyName, pValueName, pType, pData, nSize, pcbNeeded);
}

WINBASEAPI DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
    return SetData(hPrinter, kDefaultKey, pValueName, Type, pData, cbData);
}

WINBASEAPI DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                          LPBYTE pData, DWORD cbData) {
    return SetData(hPrinter, pKeyName, pValueName, Type, pData, cbData);
}

WINBASEAPI DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName) {
    return DeleteData(hPrinter, kDefaultKey, pValueName);
}

WINBASEAPI DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
    return DeleteData(hPrinter, pKeyName, pValueName);
}

// Both passes run the same fill lambda: the first only measures the size, and the second writes
// into the caller's buffer.
WINBASEAPI DWORD WINAPI EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                                           LPDWORD pcbEnumValues, LPDWORD pnEnumValues) {
    std::shared_ptr<PrinterHandle> h;
    PrinterRef p;
    if (DWORD err = ResolveForReading(hPrinter, h, p)) return Ret(err);
    // Both out-pointers are required. They are zeroed straight after this check, so every later
    // failure leaves them at 0, except the size on ERROR_MORE_DATA.
    if (!pKeyName || !*pKeyName || !pcbEnumValues || !pnEnumValues) return Ret(ERROR_INVALID_PARAMETER);
    *pcbEnumValues = 0;
    *pnEnumValues = 0;
    // The key's values in creation order: the server's few, or the printer's
    // through its index.
    std::vector<DataValue> server;
    std::vector<const DataValue*> values;
    if (h->server) {
        server = ServerValues();
        for (const auto& v : server)
            if (EqualNoCase(v.key, pKeyName)) values.push_back(&v);
    } else {
        values = p->data.ValuesIn(pKeyName);
    }
    // The default key with no values still succeeds with zero values. Any other key with no values
    // answers ERROR_FILE_NOT_FOUND.
    if (values.empty() && !EqualNoCase(pKeyName, kDefaultKey)) return Ret(ERROR_FILE_NOT_FOUND);
    auto fill = [&](Packer& k) {
        for (size_t i = 0; i < values.size(); ++i) {
            const DataValue& v = *values[i];
            auto* r = k.Record<PRINTER_ENUM_VALUESW>(i);
            r->pValueName = k.Str(v.name);
            // The name size counts the terminator: the name "A4" gives 6 bytes.
            r->cbValueName = static_cast<DWORD>((v.name.size() + 1) * sizeof(WCHAR));
            r->dwType = v.type;
            r->pData = static_cast<LPBYTE>(k.Bytes(v.bytes));
            r->cbData = static_cast<DWORD>(v.bytes.size());
        }
    };
    const size_t records = values.size() * sizeof(PRINTER_ENUM_VALUESW);
    Packer measure(nullptr, records);
    fill(measure);
    *pcbEnumValues = static_cast<DWORD>(measure.Size());
    // The needed size is reported either way. A buffer that is too small, or null when bytes are
    // needed, gets ERROR_MORE_DATA and is left untouched.
    if (measure.Size() > cbEnumValues || (measure.Size() && !pEnumValues)) return Ret(ERROR_MORE_DATA);
    if (measure.Size()) {
        // The whole measured region is zeroed before the second pass writes into it.
        std::memset(pEnumValues, 0, measure.Size());
        Packer write(pEnumValues, records);
        fill(write);
    }
    *pnEnumValues = static_cast<DWORD>(values.size());
    return Ret(ERROR_SUCCESS);
}

// Walks the default key one value at a time by index. A call with both buffer sizes 0 asks instead
// for the largest name size and the largest data size.
WINBASEAPI DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                         LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                         LPDWORD pcbData) {
    std::shared_ptr<PrinterHandle> h;
    PrinterRef p;
    if (DWORD err = ResolvePrinter(hPrinter, h, p, true, Confirm::ByCounter)) return Ret(err);
    // pcbValueName is always required; pcbData is required only when a data buffer is given.
    if (!pcbValueName || (pData && !pcbData)) return Ret(ERROR_INVALID_PARAMETER);
    // The values of the default key in creation order: the server's few, or
    // the printer's through its index.
    std::vector<DataValue> server;
    if (h->server)
        for (auto& v : ServerValues())
            if (EqualNoCase(v.key, kDefaultKey)) server.push_back(std::move(v));
    // count and at give one view over either the server list or the printer's table, so the code
    // below serves both.
    const size_t count = h->server ? server.size() : p->data.CountIn(kDefaultKey);
    auto at = [&](size_t i) { return h->server ? &server[i] : p->data.AtIn(kDefaultKey, i); };
    // Both sizes zero: the sizes that fit every value name and every value.
    if (cbValueName == 0 && cbData == 0) {
        // With no values, even the size query answers ERROR_NO_MORE_ITEMS.
        if (count == 0) return Ret(ERROR_NO_MORE_ITEMS);
        DWORD maxName = 0, maxData = 0;
        for (size_t i = 0; i < count; ++i) {
            const DataValue* v = at(i);
            // The names "Ab" and "Abcd" give 10 bytes, terminator included.
            maxName = std::max(maxName, static_cast<DWORD>((v->name.size() + 1) * sizeof(WCHAR)));
            maxData = std::max(maxData, static_cast<DWORD>(v->bytes.size()));
        }
        *pcbValueName = maxName;
        if (pcbData) *pcbData = maxData;
        return Ret(ERROR_SUCCESS);
    }
    if (dwIndex >= count) return Ret(ERROR_NO_MORE_ITEMS);
    const DataValue& v = *at(dwIndex);
    DWORD needName = static_cast<DWORD>((v.name.size() + 1) * sizeof(WCHAR));
    DWORD needData = static_cast<DWORD>(v.bytes.size());
    *pcbValueName = needName;
    if (pcbData) *pcbData = needData;
    // Sizes and type are written before the buffer check, so a call that is too small still learns
    // what to allocate.
    if (pType) *pType = v.type;
    // A null name buffer counts as too small. A null data buffer skips the bytes but still returns
    // the name.
    if (!pValueName || cbValueName < needName || (pData && cbData < needData)) return Ret(ERROR_MORE_DATA);
    // Copies needName bytes from c_str, so the terminator comes with the name.
    std::memcpy(pValueName, v.name.c_str(), needName);
    if (pData && needData) std::memcpy(pData, v.bytes.data(), needData);
    return Ret(ERROR_SUCCESS);
}
