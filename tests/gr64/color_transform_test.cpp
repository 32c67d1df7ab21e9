// The colour-transform entry points: the destination profile opened from
// memory, the transform created to it, and every handle released exactly
// once, whether the engine deletes it (twice), creates another, or the device
// instance goes.
#include <gtest/gtest.h>

#include <vector>

#include "gr64/color_transform.h"
#include "platform/mscms/control.h"
#include "tests/gr64/print_job_support.h"

namespace {

using corvel::DevicePdev;

// Fixture for the colour-transform entry points: each test gets a live instance from the base
// fixture's Enable, a colour space whose signature, version, size and intent are filled in, and a
// 512-byte zeroed profile. The mscms counters OpenProfiles, LiveTransforms and BadReleases are
// checked after the calls.
class ColorTransform : public corveltest::PrintJobTest {
protected:
    void SetUp() override {
        PrintJobTest::SetUp();
        // The bad-release count is cleared per test, so each BadReleases check counts only that
        // test's own releases.
        vx::mscms::ResetBadReleases();
        space_.lcsSignature = LCS_SIGNATURE;
        space_.lcsVersion = 0x400;
        space_.lcsSize = sizeof space_;
        space_.lcsIntent = LCS_GM_IMAGES;
        // The whole buffer is zero bytes. The FailuresKeepNothing test shows that a length of 16
        // is refused before any profile is opened, so the length passed matters and not just the
        // content.
        profile_.assign(512, 0);
    }
    // The bytes argument is passed as the profile length and defaults to the whole buffer; a
    // smaller value offers only a prefix of it.
    HANDLE Create(DevicePdev* pdev, ULONG bytes = 512) {
        return corvel::DrvIcmCreateColorTransform(reinterpret_cast<DHPDEV>(pdev), &space_, nullptr, 0, profile_.data(),
                                                  bytes, nullptr, 0, 0);
    }
    BOOL Delete(DevicePdev* pdev, HANDLE h) { return corvel::DrvIcmDeleteColorTransform(reinterpret_cast<DHPDEV>(pdev), h); }

    LOGCOLORSPACEW space_{};
    std::vector<BYTE> profile_;
};

// Deleting a handle a second time returns TRUE and releases nothing more. Afterwards every count
// is zero and both the transform and profile fields of the instance are null.
TEST_F(ColorTransform, DeletedTwiceReleasedOnce) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    HANDLE h = Create(pdev);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(pdev->colorTransform, h);
    EXPECT_EQ(vx::mscms::OpenProfiles(), 1u);
    EXPECT_EQ(vx::mscms::LiveTransforms(), 1u);
    EXPECT_TRUE(Delete(pdev, h));
    // The first call already released the pair. TRUE together with BadReleases 0 shows that the
    // second call finds nothing kept and closes nothing twice.
    EXPECT_TRUE(Delete(pdev, h));
    EXPECT_EQ(vx::mscms::OpenProfiles(), 0u);
    EXPECT_EQ(vx::mscms::LiveTransforms(), 0u);
    EXPECT_EQ(vx::mscms::BadReleases(), 0u);
    EXPECT_EQ(pdev->colorTransform, nullptr);
    EXPECT_EQ(pdev->colorProfile, nullptr);
}

// The instance keeps one profile and transform pair. A second Create releases the first pair, so
// each count stays at 1 and not 2.
TEST_F(ColorTransform, ASecondCreationReplacesTheKeptPair) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    HANDLE first = Create(pdev);
    HANDLE second = Create(pdev);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(vx::mscms::LiveTransforms(), 1u);
    EXPECT_EQ(vx::mscms::OpenProfiles(), 1u);
    // The earlier handle is gone already: deleting it leaves the new pair.
    EXPECT_TRUE(Delete(pdev, first));
    EXPECT_EQ(vx::mscms::LiveTransforms(), 1u);
    EXPECT_TRUE(Delete(pdev, second));
    EXPECT_EQ(vx::mscms::LiveTransforms(), 0u);
    EXPECT_EQ(vx::mscms::OpenProfiles(), 0u);
    EXPECT_EQ(vx::mscms::BadReleases(), 0u);
}

// A pair the engine never deleted is released by Disable, with no bad release counted.
TEST_F(ColorTransform, TheInstanceReleasesWhatTheEngineNeverDeleted) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    ASSERT_NE(Create(pdev), nullptr);
    Disable(pdev);
    EXPECT_EQ(vx::mscms::LiveTransforms(), 0u);
    EXPECT_EQ(vx::mscms::OpenProfiles(), 0u);
    EXPECT_EQ(vx::mscms::BadReleases(), 0u);
}

TEST_F(ColorTransform, FailuresKeepNothing) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    // Too short to be a profile: nothing opened.
    EXPECT_EQ(Create(pdev, 16), nullptr);
    EXPECT_EQ(vx::mscms::OpenProfiles(), 0u);
    // A colour space without its signature: the profile is closed again.
    space_.lcsSignature = 0;
    EXPECT_EQ(Create(pdev), nullptr);
    EXPECT_EQ(vx::mscms::OpenProfiles(), 0u);
    EXPECT_EQ(vx::mscms::LiveTransforms(), 0u);
    EXPECT_EQ(pdev->colorProfile, nullptr);
    // A null handle is accepted by Delete and releases nothing.
    EXPECT_TRUE(Delete(pdev, nullptr));
    EXPECT_EQ(vx::mscms::BadReleases(), 0u);
}

TEST_F(ColorTransform, AnInstanceThatIsNotLiveIsRefused) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    // magicEnd is saved here and restored at the end, so that later use of the instance by the
    // fixture sees it live again. While it is zero, both entry points set ERROR_INVALID_PARAMETER.
    const uint32_t magic = pdev->magicEnd;
    pdev->magicEnd = 0;
    SetLastError(0);
    EXPECT_EQ(Create(pdev), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    // The refusal rests on the instance check, so a made-up non-null handle is enough here.
    EXPECT_FALSE(Delete(pdev, reinterpret_cast<HANDLE>(0x100)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(vx::mscms::OpenProfiles(), 0u);
    pdev->magicEnd = magic;
}

}  // namespace
