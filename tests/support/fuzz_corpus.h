// The seed corpora of the fuzzers (fuzz/*_corpus), for the replay tests that
// run them through each fuzzer's entry in the ordinary and sanitizer builds.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/model/loading.h"
#include "tests/support/machine_fixture.h"

namespace testsupport {

struct CorpusFile {
    std::string name;   // the file's name
    std::string bytes;  // its contents
    bool good = false;  // the name ends in "-good" before any extension: a seed the reader takes whole
};

// The whole contents of a host file ("" when it cannot be read).
inline std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of fuzz/NAME_corpus, sorted by name.
inline std::vector<CorpusFile> FuzzCorpus(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(FixturesDir()).parent_path() / "fuzz" / (name + "_corpus");
    std::vector<CorpusFile> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        CorpusFile f;
        f.name = e.path().filename().string();
        f.bytes = ReadHostFile(e.path().string());
        const std::string stem = e.path().stem().string();
        f.good = stem.size() >= 5 && stem.compare(stem.size() - 5, 5, "-good") == 0;
        files.push_back(std::move(f));
    }
    std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
    return files;
}

inline const std::uint8_t* Bytes(const CorpusFile& f) { return reinterpret_cast<const std::uint8_t*>(f.bytes.data()); }

// A fresh machine with the printer of a fuzzing entry opened in it
// (PRINTER::Open, its device-mode printer closed again by printer.Close), the
// core's caches and module forms emptied before and after.
template <class Printer>
class FuzzPrinterTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        Forget();
        const char* problem = printer_.Open();
        ASSERT_EQ(problem, nullptr) << problem;
    }
    void TearDown() override {
        printer_.printer.Close();
        Forget();
        core::SetContextForms(nullptr);
        core::SetModuleHooks(nullptr);
        MachineTest::TearDown();
    }
    static void Forget() {
        core::FreeModelDescriptionCache();
        core::PurgeContextCache(1);
        core::ResetEnvironmentCaches();
    }
    Printer printer_;
};

}  // namespace testsupport
