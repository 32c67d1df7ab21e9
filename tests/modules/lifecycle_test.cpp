// The three deliverables start and stop the common core as the loader loads
// and unloads them: attach creates the core's two cache locks (and, in the
// settings-rules module, its own critical section), detach frees every one of
// them again, so loading and unloading a module in a loop leaves nothing
// behind (the sanitizer build also checks for leaks at exit).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/machine.h"
#include "platform/win32.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Deliverable {
    const char* file;
    LONG sections;  // critical sections alive while it is loaded
};
void PrintTo(const Deliverable& d, std::ostream* os) { *os << d.file; }

const Deliverable kDeliverables[] = {{"Ostrel.dll", 2}, {"Corvel.dll", 2}, {"Vimbar.dll", 3}};

class ModuleLifecycle : public testsupport::MachineTest, public ::testing::WithParamInterface<Deliverable> {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        const std::string to = Host(std::u16string(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\") + Wide());
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(testsupport::BinDir() + "/" + GetParam().file, to, fs::copy_options::overwrite_existing);
    }
    std::u16string Wide() const {
        std::string n = GetParam().file;
        return std::u16string(n.begin(), n.end());
    }
};

TEST_P(ModuleLifecycle, AttachStartsTheCoreAndDetachStopsIt) {
    const LONG before = VxCriticalSectionsAlive();
    const std::u16string name = Wide();
    HMODULE h = LoadLibraryW(name.c_str());
    ASSERT_NE(h, nullptr) << GetLastError();
    EXPECT_EQ(VxCriticalSectionsAlive(), before + GetParam().sections);
    ASSERT_TRUE(FreeLibrary(h));
    EXPECT_EQ(VxCriticalSectionsAlive(), before);

    for (int i = 0; i < 100; ++i) {
        h = LoadLibraryW(name.c_str());
        ASSERT_NE(h, nullptr) << "load " << i << ": " << GetLastError();
        ASSERT_TRUE(FreeLibrary(h)) << "unload " << i;
    }
    EXPECT_EQ(VxCriticalSectionsAlive(), before);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, ModuleLifecycle, ::testing::ValuesIn(kDeliverables),
                         [](const ::testing::TestParamInfo<Deliverable>& info) {
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
