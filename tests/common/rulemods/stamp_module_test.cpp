// The stamp rules: action 327 stores the current stamp as its own entry only
// while the watermark function is on and the entry is in the list, and
// answers the code either way.
#include "common/rulemods/stamp_module.h"

#include <gtest/gtest.h>

#include "common/context/modules.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "tests/common/rulemods/rulemods_support.h"

namespace {

using namespace core;

class StampModuleTest : public rulemodstest::RulesModuleTest {
protected:
    // The number of keys of a section of the data file (0 when absent).
    int KeyCount(int n) {
        WCHAR section[64];
        FormatStampSection(section, n, ctx_);
        WCHAR keys[8192] = {};
        DWORD got = GetPrivateProfileStringW(section, nullptr, u"", keys, 8192, Ini());
        int count = 0;
        for (DWORD i = 0; i < got; ++i)
            if (keys[i] == 0 && (i == 0 || keys[i - 1] != 0)) ++count;
        return count;
    }
};

TEST_F(StampModuleTest, Action327StoresTheCurrentStampOnlyForAListedEntryWithTheWatermarkOn) {
    struct Case {
        const char* name;
        int watermark, entry;
        bool stored;
    } const cases[] = {
        {"entry within the list", 1, 1, true},
        {"entry equal to the count", 1, 2, false},
        {"watermark function off", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutKey(GetLanguageListSection(ctx_), u"StampCount", u"2");
        for (int n = 0; n < 3; ++n) {
            WCHAR section[64];
            FormatStampSection(section, n, ctx_);
            WritePrivateProfileStringW(section, nullptr, nullptr, Ini());
        }
        Set(sid::rdmFuncSelectWaterMark, c.watermark);
        Set(sid::rdmWmID, c.entry);
        EXPECT_EQ(StampRulesAction(ctx_, kActionStoreCurrentStamp, nullptr), 1);
        EXPECT_EQ(KeyCount(c.entry) > 0, c.stored);
        // Storing never lengthens the list.
        EXPECT_EQ(GetStampCount(ctx_), 2);
    }
}

TEST_F(StampModuleTest, OtherCodesAreNotItsOwnAndTheRowIsInTheCoreTable) {
    EXPECT_EQ(StampRulesAction(ctx_, 326, nullptr), 0);
    EXPECT_EQ(StampRulesAction(ctx_, 328, nullptr), 0);
    int32_t count = 0;
    const FeatureModuleEntry* rows = CoreFeatureModuleTable(&count);
    ASSERT_EQ(count, kFeatureModuleCount);
    EXPECT_EQ(rows[1].actionProc, &StampRulesAction);
    EXPECT_EQ(rows[1].privateSize, 0);
    // The action reaches the row through the dispatch of a context.
    PutKey(GetLanguageListSection(ctx_), u"StampCount", u"1");
    Set(sid::rdmFuncSelectWaterMark, 1);
    Set(sid::rdmWmID, 0);
    EXPECT_EQ(DispatchModuleAction(ctx_, kActionStoreCurrentStamp), 1);
    EXPECT_GT(KeyCount(0), 0);
}

}  // namespace
