// VirtualQuery over the process's own memory: committed pages with their
// protection, free space between mappings, and the refused arguments.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>

#include "platform/include/kernel32_memory.h"
#include "platform/win32.h"

namespace {

TEST(VirtualQueryTest, MappedPagesAndTheirProtection) {
    const size_t page = 4096;
    // One anonymous mapping whose second and third pages then get read-only and no access through
    // mprotect, giving three protections to check.
    void* block = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    auto* base = static_cast<uint8_t*>(block);
    ASSERT_EQ(mprotect(base + page, page, PROT_READ), 0);
    ASSERT_EQ(mprotect(base + 2 * page, page, PROT_NONE), 0);
    struct Case {
        size_t offset;
        DWORD protect;
    } const cases[] = {{10, PAGE_READWRITE}, {page + 1, PAGE_READONLY}, {2 * page, PAGE_NOACCESS}};
    for (const Case& c : cases) {
        MEMORY_BASIC_INFORMATION info{};
        ASSERT_EQ(VirtualQuery(base + c.offset, &info, sizeof info), sizeof info) << c.offset;
        EXPECT_EQ(info.State, DWORD(MEM_COMMIT));
        EXPECT_EQ(info.Protect, c.protect) << c.offset;
        // BaseAddress is the queried address rounded down to its page: offset page+1 gives
        // base+page.
        EXPECT_EQ(info.BaseAddress, static_cast<void*>(base + c.offset / page * page));
        // RegionSize is only checked to be at least one page.
        EXPECT_GE(info.RegionSize, page);
    }
    munmap(block, 3 * page);
    // The unmapped range is free now.
    MEMORY_BASIC_INFORMATION info{};
    // The middle page of the range that was just unmapped is queried.
    ASSERT_EQ(VirtualQuery(base + page, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.State, DWORD(MEM_FREE));
}

TEST(VirtualQueryTest, RefusedArguments) {
    int local = 0;
    MEMORY_BASIC_INFORMATION info{};
    SetLastError(0);
    // A buffer one byte short of the structure is refused and returns 0.
    EXPECT_EQ(VirtualQuery(&local, &info, sizeof info - 1), SIZE_T(0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(VirtualQuery(&local, nullptr, sizeof info), SIZE_T(0));
    // An address with bit 48 set also returns 0.
    EXPECT_EQ(VirtualQuery(reinterpret_cast<void*>(uintptr_t(1) << 48), &info, sizeof info), SIZE_T(0));
}

}  // namespace
