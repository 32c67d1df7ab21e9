// Test support of the plug-in tests: a machine with one printer and a bare
// context on it (coretest::SettingsContextTest), the fixture plug-in
// libraries copied in under their Windows names, and the call logs the
// fixtures keep.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace devcommtest {

namespace fs = std::filesystem;

// The driver directory as LoadPluginList takes it.
inline constexpr char kDriverDir8[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3";

// Each test points the fixture libraries' logs and script, through environment variables, at files
// under Root(), and TearDown removes the variables again.
class PluginTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        uiLog_ = Root() + "/uictrl.log";
        jcLog_ = Root() + "/talvren.log";
        jcScript_ = Root() + "/talvren.script";
        ::setenv("VDLX_UICTRL_LOG", uiLog_.c_str(), 1);
        ::setenv("VDLX_TALVREN_LOG", jcLog_.c_str(), 1);
        ::setenv("VDLX_TALVREN_SCRIPT", jcScript_.c_str(), 1);
        // An empty script is written first, so the job-control fixture finds the file even in
        // tests that never call Script.
        Script("");
    }
    void TearDown() override {
        ::unsetenv("VDLX_UICTRL_LOG");
        ::unsetenv("VDLX_TALVREN_LOG");
        ::unsetenv("VDLX_TALVREN_SCRIPT");
        SettingsContextTest::TearDown();
    }

    // Copies the built fixture library FILE to the Windows path TO.
    void InstallLibrary(const std::string& file, const std::u16string& to) {
        std::string host = Host(to);
        // copy_file does not create directories, so the parents are made first. overwrite_existing
        // lets a test install the same library again.
        fs::create_directories(fs::path(host).parent_path());
        fs::copy_file(testsupport::BinDir() + "/" + file, host, fs::copy_options::overwrite_existing);
    }
    void InstallJobControl() {
        // The file name is appended directly to kDriverDirectory.
        InstallLibrary("Talvren.DLL", std::u16string(coretest::kDriverDirectory) + u"Talvren.DLL");
    }
    // The job-control fixture's script.
    void Script(const std::string& text) { WriteHostFile(jcScript_, text); }

    static std::vector<std::string> Lines(const std::string& path) {
        std::vector<std::string> out;
        std::ifstream in(path);
        // A missing file leaves the stream failed, so the loop never runs and the result is empty.
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::vector<std::string> UiLog() const { return Lines(uiLog_); }
    std::vector<std::string> JcLog() const { return Lines(jcLog_); }
    void ClearLogs() {
        // fs::remove returns false for a missing file, so clearing logs that were never written is
        // harmless.
        fs::remove(uiLog_);
        fs::remove(jcLog_);
    }
    static int Count(const std::vector<std::string>& log, const std::string& line) {
        int n = 0;
        // Only whole lines that match exactly are counted. The bool adds as 0 or 1.
        for (const auto& l : log) n += l == line;
        return n;
    }
    static bool Contains(const std::vector<std::string>& log, const std::string& line) { return Count(log, line) > 0; }

    // Registry and list-file set-up.
    static void RegText(const std::string& key, const char* name, const std::string& value) {
        HKEY k = nullptr;
        // The key is opened if it exists and created if not. A failed assertion ends only this
        // helper, not the calling test.
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        // With a null name, only the key is created and no value is set.
        if (name) {
            ASSERT_EQ(RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     DWORD(value.size() + 1)),
                      ERROR_SUCCESS);
        }
        RegCloseKey(k);
    }
    static void RegDword(const std::string& key, const char* name, DWORD value) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    static std::string PluginKey(const std::string& category, const std::string& id = "") {
        std::string k = "Software\\KAVRO\\VdlxPlugins\\" + category;
        // An empty id gives the category key. Otherwise the id is added after one more backslash.
        return id.empty() ? k : k + "\\" + id;
    }
    void ListFile(const std::string& text) {
        // The list file is written under the name VDLXPLUG.ini in the driver directory.
        WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + u"VDLXPLUG.ini"), text);
    }

    // Text settings as 8-bit text (tests use ASCII).
    std::string Text(uint16_t id) {
        core::SettingDescriptor* d = core::FindContextSetting(ctx_, id);
        // An id with no descriptor in the context gives "<no setting>" rather than failing.
        if (!d) return "<no setting>";
        // The 1100-unit buffer is zero-filled, so text that GetSettingText leaves empty reads as
        // "".
        std::vector<WCHAR> buf(1100);
        core::GetSettingText(ctx_, d, buf.data());
        std::string out;
        for (const WCHAR* p = buf.data(); *p; ++p) out += char(*p);
        return out;
    }
    void SetText(uint16_t id, const std::string& text) {
        core::SettingDescriptor* d = core::FindContextSetting(ctx_, id);
        ASSERT_NE(d, nullptr);
        // Each char is widened unchanged, so only ASCII text comes through correctly.
        std::u16string w(text.begin(), text.end());
        core::SetSettingText(ctx_, d, w.c_str());
    }

    std::string uiLog_, jcLog_, jcScript_;
};

}  // namespace devcommtest
