// The stand-in's colour management: profiles opened from memory (a copy is
// kept), transforms to them, and the errors Windows documents for malformed
// requests and for handles that are not live.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mscms/control.h"
#include "platform/win32.h"

namespace {

class ColorProfiles : public ::testing::Test {
protected:
    void SetUp() override {
        // BadReleases is later compared to an exact count, so each test starts it from zero rather
        // than from whatever earlier tests left.
        vx::mscms::ResetBadReleases();
        // 200 bytes is enough for a profile: the malformed-request test shows 127 bytes refused
        // and 128 accepted.
        data_.assign(200, 0x5A);
        space_.lcsSignature = LCS_SIGNATURE;
        space_.lcsSize = sizeof space_;
    }
    // The defaults make a well-formed request: a memory buffer of 200 bytes opened for reading.
    // Tests change one argument at a time to reach each refusal.
    HPROFILE Open(DWORD type = PROFILE_MEMBUFFER, DWORD size = 200, DWORD access = PROFILE_READ) {
        // The size is passed apart from the buffer, so a size below data_.size() describes a
        // shorter profile over the same memory.
        PROFILE p{type, data_.data(), size};
        return OpenColorProfileW(&p, access, FILE_SHARE_READ, OPEN_EXISTING);
    }
    std::vector<BYTE> data_;
    LOGCOLORSPACEW space_{};
};

TEST_F(ColorProfiles, OpenTransformAndRelease) {
    // Counts are taken as a baseline, not assumed zero, so only this test's own increments are
    // checked.
    const size_t profiles = vx::mscms::OpenProfiles(), transforms = vx::mscms::LiveTransforms();
    HPROFILE p = Open();
    ASSERT_NE(p, nullptr);
    // Emptying the caller's buffer before the transform is created shows that the open profile no
    // longer depends on that memory.
    data_.clear();  // the profile keeps its own copy
    HTRANSFORM t = CreateColorTransformW(&space_, p, nullptr, BEST_MODE);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(vx::mscms::OpenProfiles(), profiles + 1);
    EXPECT_EQ(vx::mscms::LiveTransforms(), transforms + 1);
    // A transform outlives its profile.
    EXPECT_TRUE(CloseColorProfile(p));
    EXPECT_TRUE(DeleteColorTransform(t));
    EXPECT_EQ(vx::mscms::OpenProfiles(), profiles);
    EXPECT_EQ(vx::mscms::LiveTransforms(), transforms);
    // Zero here means each handle was released exactly once, with its own kind of release call.
    EXPECT_EQ(vx::mscms::BadReleases(), 0u);
}

TEST_F(ColorProfiles, MalformedRequestsAreRefused) {
    struct Row {
        const char* what;
        DWORD type, size, access, error;
    };
    const Row rows[] = {
        {"shorter than a header", PROFILE_MEMBUFFER, 127, PROFILE_READ, ERROR_INVALID_PARAMETER},
        {"unknown access", PROFILE_MEMBUFFER, 200, 3, ERROR_INVALID_PARAMETER},
        {"unknown type", 7, 200, PROFILE_READ, ERROR_INVALID_PARAMETER},
        {"file name", PROFILE_FILENAME, 200, PROFILE_READ, ERROR_NOT_SUPPORTED},
    };
    for (const Row& r : rows) {
        // Clearing the error before each row means GetLastError shows what this call set, not a
        // value left from the previous row.
        SetLastError(0);
        EXPECT_EQ(Open(r.type, r.size, r.access), nullptr) << r.what;
        EXPECT_EQ(GetLastError(), r.error) << r.what;
    }
    SetLastError(0);
    EXPECT_EQ(OpenColorProfileW(nullptr, PROFILE_READ, 0, OPEN_EXISTING), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // 128 bytes, one more than the refused row, is accepted even with read-write access.
    EXPECT_NE(Open(PROFILE_MEMBUFFER, 128, PROFILE_READWRITE), nullptr);
}

TEST_F(ColorProfiles, HandlesThatAreNotLive) {
    HPROFILE p = Open();
    ASSERT_NE(p, nullptr);
    // An unknown signature makes the colour space malformed. Like a null colour space, it is
    // refused with ERROR_INVALID_PARAMETER while the profile stays usable.
    space_.lcsSignature = 0x12345678;
    SetLastError(0);
    EXPECT_EQ(CreateColorTransformW(&space_, p, nullptr, BEST_MODE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CreateColorTransformW(nullptr, p, nullptr, BEST_MODE), nullptr);
    space_.lcsSignature = LCS_SIGNATURE;
    HTRANSFORM t = CreateColorTransformW(&space_, p, nullptr, BEST_MODE);
    ASSERT_NE(t, nullptr);
    // A handle of the other kind is no handle of this one.
    SetLastError(0);
    EXPECT_FALSE(DeleteColorTransform(p));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseColorProfile(t));
    // Using a transform where a profile is expected fails the same way as the wrong-kind releases.
    EXPECT_EQ(CreateColorTransformW(&space_, t, nullptr, BEST_MODE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(CloseColorProfile(p));
    EXPECT_TRUE(DeleteColorTransform(t));
    // Released twice: refused, and counted.
    EXPECT_FALSE(CloseColorProfile(p));
    EXPECT_FALSE(DeleteColorTransform(t));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // A closed profile can no longer be used to build a transform.
    EXPECT_EQ(CreateColorTransformW(&space_, p, nullptr, BEST_MODE), nullptr);
    // Four comes from the two wrong-kind releases and the two second releases. The failed
    // CreateColorTransformW calls add nothing to this count.
    EXPECT_EQ(vx::mscms::BadReleases(), 4u);
}

}  // namespace
