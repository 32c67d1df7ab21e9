// VirtualAlloc and VirtualFree of the stand-in: reserving, committing,
// decommitting and releasing regions of pages, what VirtualQuery reports of
// them, and the refused arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/win32.h"

namespace {

constexpr SIZE_T kPage = 4096;
constexpr uintptr_t kGranularity = 65536;

MEMORY_BASIC_INFORMATION Query(const void* at) {
    MEMORY_BASIC_INFORMATION info{};
    EXPECT_EQ(VirtualQuery(at, &info, sizeof info), sizeof info);
    return info;
}

TEST(VirtualAllocTest, ReserveCommitDecommitRelease) {
    // Four pages reserved, the second and third committed.
    auto* base = static_cast<uint8_t*>(VirtualAlloc(nullptr, 4 * kPage, MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % kGranularity, 0u);
    MEMORY_BASIC_INFORMATION info = Query(base + 10);
    EXPECT_EQ(info.State, DWORD(MEM_RESERVE));
    EXPECT_EQ(info.Protect, 0u);
    EXPECT_EQ(info.AllocationBase, base);
    EXPECT_EQ(info.AllocationProtect, DWORD(PAGE_READWRITE));
    EXPECT_EQ(info.RegionSize, 4 * kPage);

    // A range that starts inside the second page: the pages holding its bytes.
    EXPECT_EQ(VirtualAlloc(base + kPage + 100, kPage, MEM_COMMIT, PAGE_READWRITE), base + kPage);
    info = Query(base + kPage);
    EXPECT_EQ(info.State, DWORD(MEM_COMMIT));
    EXPECT_EQ(info.Protect, DWORD(PAGE_READWRITE));
    EXPECT_EQ(info.BaseAddress, base + kPage);
    EXPECT_EQ(info.RegionSize, 2 * kPage);
    EXPECT_EQ(info.Type, DWORD(MEM_PRIVATE));
    for (SIZE_T i = kPage; i < 3 * kPage; ++i) ASSERT_EQ(base[i], 0) << i;  // committed pages read zero
    std::memset(base + kPage, 0x5A, 2 * kPage);
    // Committing again leaves the pages and their contents alone.
    EXPECT_EQ(VirtualAlloc(base + kPage, 2 * kPage, MEM_COMMIT, PAGE_READONLY), base + kPage);
    EXPECT_EQ(base[kPage], 0x5A);
    EXPECT_EQ(Query(base + kPage).Protect, DWORD(PAGE_READWRITE));
    // The fourth page is still reserved.
    EXPECT_EQ(Query(base + 3 * kPage).State, DWORD(MEM_RESERVE));

    // Decommitted pages go back to reserved and read zero when committed again.
    EXPECT_TRUE(VirtualFree(base + kPage, kPage, MEM_DECOMMIT));
    EXPECT_EQ(Query(base + kPage).State, DWORD(MEM_RESERVE));
    EXPECT_EQ(Query(base + 2 * kPage).State, DWORD(MEM_COMMIT));
    ASSERT_EQ(VirtualAlloc(base + kPage, kPage, MEM_COMMIT, PAGE_READWRITE), base + kPage);
    EXPECT_EQ(base[kPage], 0);
    EXPECT_EQ(base[2 * kPage], 0x5A);
    // Size 0 at the base decommits the whole region.
    EXPECT_TRUE(VirtualFree(base, 0, MEM_DECOMMIT));
    info = Query(base);
    EXPECT_EQ(info.State, DWORD(MEM_RESERVE));
    EXPECT_EQ(info.RegionSize, 4 * kPage);

    EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
    EXPECT_NE(Query(base).AllocationBase, base);
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(base, 0, MEM_RELEASE));  // released once only
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
}

TEST(VirtualAllocTest, ReserveAndCommitAtAnAddress) {
    // A free 64 KB-aligned address: one the system gave and took back.
    void* probe = VirtualAlloc(nullptr, kPage, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(VirtualFree(probe, 0, MEM_RELEASE));
    auto* wanted = static_cast<uint8_t*>(probe);

    // The address is rounded down to the allocation granularity; the pages
    // cover every byte of the range asked for.
    auto* p = static_cast<uint8_t*>(VirtualAlloc(wanted + 100, kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_EQ(p, wanted);
    MEMORY_BASIC_INFORMATION info = Query(p);
    EXPECT_EQ(info.State, DWORD(MEM_COMMIT));
    EXPECT_EQ(info.RegionSize, 2 * kPage);  // bytes 100 to 4195 lie on two pages
    EXPECT_EQ(Query(p + 2 * kPage).AllocationBase == p, false);
    p[100 + kPage - 1] = 7;
    EXPECT_EQ(p[100 + kPage - 1], 7);

    // A range in use cannot be reserved again.
    SetLastError(0);
    EXPECT_EQ(VirtualAlloc(wanted, kPage, MEM_RESERVE, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
    // Only the base releases the region.
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(p + kPage, 0, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
}

TEST(VirtualAllocTest, RefusedArguments) {
    auto* region = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * kPage, MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(region, nullptr);
    int local = 0;
    struct AllocCase {
        const char* what;
        void* address;
        SIZE_T size;
        DWORD type, protect, error;
    } const allocs[] = {
        {"size 0", nullptr, 0, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
        {"no allocation type", nullptr, kPage, 0, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
        {"a free type", nullptr, kPage, MEM_DECOMMIT, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
        {"copy on write", nullptr, kPage, MEM_RESERVE | MEM_COMMIT, PAGE_WRITECOPY, ERROR_INVALID_PARAMETER},
        {"no protection", nullptr, kPage, MEM_RESERVE | MEM_COMMIT, 0, ERROR_INVALID_PARAMETER},
        {"commit outside a reservation", &local, kPage, MEM_COMMIT, PAGE_READWRITE, ERROR_INVALID_ADDRESS},
        {"commit past the region's end", region + kPage, 2 * kPage, MEM_COMMIT, PAGE_READWRITE,
         ERROR_INVALID_ADDRESS},
    };
    for (const AllocCase& c : allocs) {
        SetLastError(0);
        EXPECT_EQ(VirtualAlloc(c.address, c.size, c.type, c.protect), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // The refused commit past the end left the region's pages reserved.
    EXPECT_EQ(Query(region + kPage).State, DWORD(MEM_RESERVE));

    struct FreeCase {
        const char* what;
        void* address;
        SIZE_T size;
        DWORD type, error;
    } const frees[] = {
        {"release with a size", region, kPage, MEM_RELEASE, ERROR_INVALID_PARAMETER},
        {"both kinds", region, 0, MEM_RELEASE | MEM_DECOMMIT, ERROR_INVALID_PARAMETER},
        {"no kind", region, 0, 0, ERROR_INVALID_PARAMETER},
        {"release of memory not from VirtualAlloc", &local, 0, MEM_RELEASE, ERROR_INVALID_ADDRESS},
        {"decommit past the region's end", region + kPage, 2 * kPage, MEM_DECOMMIT, ERROR_INVALID_ADDRESS},
        {"decommit of size 0 inside the region", region + kPage, 0, MEM_DECOMMIT, ERROR_INVALID_ADDRESS},
    };
    for (const FreeCase& c : frees) {
        SetLastError(0);
        EXPECT_FALSE(VirtualFree(c.address, c.size, c.type)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_TRUE(VirtualFree(region, 0, MEM_RELEASE));
}

}  // namespace
