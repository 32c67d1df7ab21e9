// Test support of the persistence tests: a bare context on printer P1 whose
// feature modules record the actions and events they see, and helpers for
// the printer's data values.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/persist/printer_data_store.h"
#include "tests/support/context_support.h"

namespace persisttest {

// What the recording module saw; reset by each test.
struct ModuleRecord {
    std::vector<uint16_t> actions;
    std::vector<uint32_t> events;
};
inline ModuleRecord& Record() {
    static ModuleRecord r;
    return r;
}
inline int RecordAction(core::PrinterContext*, uint16_t action, void*) {
    Record().actions.push_back(action);
    return 0;
}
inline int RecordEvent(core::PrinterContext*, uint32_t event, void*, void*) {
    Record().events.push_back(event);
    return 0;
}
inline const core::FeatureModuleEntry* RecordingTable(int32_t* count) {
    static const core::FeatureModuleEntry rows[] = {{0, nullptr, RecordAction, nullptr, RecordEvent}};
    *count = 1;
    return rows;
}

// Creates every folder on the way to the file (C:\A\B\f.ini: C:\A, C:\A\B).
inline void MakeFoldersFor(const WCHAR* file) {
    std::u16string path(reinterpret_cast<const char16_t*>(file));
    for (size_t at = path.find(u'\\', 3); at != std::u16string::npos; at = path.find(u'\\', at + 1))
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(path.substr(0, at).c_str()), nullptr);
}

// The keys of a section as the file holds them.
inline std::set<std::u16string> SectionKeys(const WCHAR* file, const WCHAR* section) {
    std::vector<WCHAR> buffer(1 << 17);
    const DWORD n = GetPrivateProfileSectionW(section, buffer.data(), DWORD(buffer.size()), file);
    std::set<std::u16string> keys;
    for (DWORD at = 0; at < n && buffer[at];) {
        const std::u16string line(reinterpret_cast<const char16_t*>(buffer.data() + at));
        keys.insert(line.substr(0, line.find(u'=')));
        at += DWORD(line.size()) + 1;
    }
    return keys;
}

// Kills a child that saves again and again at a moment anywhere in one save
// (took: how long one save takes, in nanoseconds), the next of a fixed series
// of moments drawn from seed, and waits for it; false when the wait fails.
inline bool KillAnywhereInASave(pid_t child, int64_t took, unsigned* seed) {
    *seed = *seed * 1103515245u + 12345u;
    const int64_t delay = int64_t((*seed >> 8) % 1000) * (took + took / 4) / 1000;
    struct timespec pause{time_t(delay / 1000000000), long(delay % 1000000000)};
    ::nanosleep(&pause, nullptr);
    ::kill(child, SIGKILL);
    int status = 0;
    return ::waitpid(child, &status, 0) == child;
}

struct DataValue {
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

class PersistTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        Record() = ModuleRecord{};
        // A context whose feature modules record what they are sent.
        core::ReleaseContext(ctx_, core::kReleaseDestroy);
        core::ModuleHooks hooks{nullptr, RecordingTable};
        core::SetModuleHooks(&hooks);
        ctx_ = core::BuildContext(printer_, printer_, nullptr, 4, core::kOwnerUserInterface, 0, nullptr);
        core::SetModuleHooks(nullptr);
        ASSERT_NE(ctx_, nullptr);
        coretest::GiveSettingsBuffer(ctx_);
    }

    // The printer's value of that name (type 0 and no bytes when missing).
    DataValue Value(const WCHAR* name) const {
        DataValue v;
        DWORD need = 0;
        if (GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &v.type, nullptr, 0, &need) != ERROR_MORE_DATA &&
            need == 0)
            return DataValue{};
        v.bytes.resize(need);
        if (GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &v.type, v.bytes.data(), need, &need) !=
            ERROR_SUCCESS)
            return DataValue{};
        return v;
    }
    bool HasValue(const WCHAR* name) const {
        DWORD need = 0, type = 0;
        BYTE b[1];
        DWORD err = GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, b, 0, &need);
        return err == ERROR_SUCCESS || err == ERROR_MORE_DATA;
    }
    void Put(const WCHAR* name, DWORD type, std::vector<BYTE> bytes) {
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(name), type, bytes.data(), DWORD(bytes.size())),
                  DWORD(ERROR_SUCCESS));
    }
    void Put32(const WCHAR* name, uint32_t v) {
        Put(name, REG_BINARY, {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)});
    }
    // Every value name of the printer's data.
    std::vector<std::u16string> ValueNames() const {
        std::vector<std::u16string> names;
        for (DWORD i = 0;; ++i) {
            WCHAR name[256];
            BYTE data[16384];
            DWORD cbName = 0, cbData = 0, type = 0;
            if (EnumPrinterDataW(printer_, i, name, sizeof name, &cbName, &type, data, sizeof data, &cbData) !=
                ERROR_SUCCESS)
                break;
            names.emplace_back(reinterpret_cast<const char16_t*>(name));
        }
        return names;
    }
    uint64_t Get(uint16_t id) { return core::GetSettingValue(ctx_, id); }
    void Set(uint16_t id, uint64_t v) { ASSERT_EQ(core::SetSettingValue(ctx_, id, v), 1) << id; }
    core::SettingDescriptor* D(uint16_t id) { return core::FindContextSetting(ctx_, id); }
};

}  // namespace persisttest
