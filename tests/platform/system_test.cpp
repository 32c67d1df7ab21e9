// Memory blocks, tick count and time, version checks, locale answers,
// identity and the environment.
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <vector>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/machine_fixture.h"

using testsupport::MachineTest;

namespace {

// Scans byte by byte and stops at the first nonzero byte. A length of zero gives true.
bool AllZero(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

std::u16string Env(const char16_t* name) {
    WCHAR buf[512];
    DWORD n = GetEnvironmentVariableW(name, buf, 512);
    return n ? std::u16string(buf, n) : u"<none>";
}

// The count includes the terminator, so the second check ties it to the text. For example, "plain"
// gives 6. The returned string is built from buf up to its first NUL.
std::u16string Expand(const char16_t* text) {
    WCHAR buf[512];
    DWORD n = ExpandEnvironmentStringsW(text, buf, 512);
    EXPECT_GT(n, 0u);
    EXPECT_EQ(n, std::u16string(buf).size() + 1);
    return buf;
}

// A zero count becomes "<fail>", so a failed lookup never matches any expected answer.
std::u16string Locale(LCID lcid, LCTYPE type) {
    WCHAR buf[64];
    int n = GetLocaleInfoW(lcid, type, buf, 64);
    return n ? std::u16string(buf) : u"<fail>";
}

}  // namespace

// ---- memory ---------------------------------------------------------------------------

TEST(SystemMemory, GlobalAllocZeroInitSizeAndFree) {
    // GPTR asks for a fixed block that is cleared to zero.
    HGLOBAL h = GlobalAlloc(GPTR, 64);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(AllZero(h, 64));
    EXPECT_EQ(GlobalSize(h), 64u);
    EXPECT_EQ(GlobalLock(h), h);  // a fixed block's handle is its address
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), nullptr);
    // A freed or foreign block is refused, not touched.
    SetLastError(0);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // A stack address never came from GlobalAlloc, so it counts as a foreign block. GlobalSize
    // reports 0 and sets ERROR_INVALID_HANDLE.
    int local = 0;
    SetLastError(0);
    EXPECT_EQ(GlobalSize(&local), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalLock(&local), nullptr);
    // Freeing a null handle does nothing and returns null, which is the success value.
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    // A zero-size block is still a block.
    HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
    // A zero-byte request still yields a distinct handle that has size 0 and can be freed.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalFree(empty), nullptr);
}

TEST(SystemMemory, MoveableBlocksCountLocks) {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(AllZero(h, 16));
    void* p = GlobalLock(h);
    EXPECT_EQ(p, h);
    EXPECT_EQ(GlobalLock(h), p);
    // The low byte of GlobalFlags holds the lock count. Two locks with no unlock give 2.
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 2u);
    EXPECT_TRUE(GlobalUnlock(h));  // still locked once
    // A nonzero value is planted first. The unlock that brings the count to zero must then
    // overwrite it with NO_ERROR rather than leave a stale code.
    SetLastError(123);
    EXPECT_FALSE(GlobalUnlock(h));  // now unlocked: FALSE with NO_ERROR
    EXPECT_EQ(GetLastError(), DWORD(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(h));  // not locked any more
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    // GlobalHandle maps the locked address back to the handle it came from.
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(SystemMemory, ReAllocKeepsContentsAndClearsGrowth) {
    // An 8-byte fixed block, filled with 0xAB so that kept bytes can be told from cleared ones.
    auto* p = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED, 8));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 8);
    // GMEM_MOVEABLE lets the block move while it grows to 4096 bytes. GMEM_ZEROINIT clears only
    // the 4088 new bytes, and the first 8 keep 0xAB.
    auto* q = static_cast<unsigned char*>(GlobalReAlloc(p, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(GlobalSize(q), 4096u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(q[i], 0xAB);
    EXPECT_TRUE(AllZero(q + 8, 4096 - 8));
    // The Local and Global calls work on the same blocks. This shrinks the block made by
    // GlobalAlloc to 4 bytes, and its last byte still reads 0xAB.
    auto* r = static_cast<unsigned char*>(LocalReAlloc(q, 4, LMEM_MOVEABLE));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(LocalSize(r), 4u);
    EXPECT_EQ(r[3], 0xAB);
    // GMEM_MODIFY changes only the flags. The size argument 0 is ignored and the same pointer
    // comes back.
    EXPECT_EQ(GlobalReAlloc(r, 0, GMEM_MODIFY | GMEM_MOVEABLE), r);
    EXPECT_EQ(LocalFree(r), nullptr);
    int local = 0;
    // Reallocating an address that no call handed out fails with null.
    EXPECT_EQ(GlobalReAlloc(&local, 10, 0), nullptr);
}

// Many live blocks at once (the table of live blocks grows several times),
// some moved by a reallocation, then half freed in a scattered order: every
// live block keeps its size and flags, every freed one is refused.
TEST(SystemMemory, ManyBlocksFreedInAnyOrderStayTracked) {
    // Sizes run i % 97, so from 0 to 96 bytes. Every third index asks for a moveable, zeroed block
    // and the rest are fixed.
    constexpr int kCount = 20000;
    std::vector<HGLOBAL> blocks(kCount);
    for (int i = 0; i < kCount; ++i) {
        blocks[i] = GlobalAlloc(i % 3 == 0 ? GHND : GMEM_FIXED, SIZE_T(i % 97));
        ASSERT_NE(blocks[i], nullptr);
    }
    // Indices 0, 10, 20 and so on grow to 200 bytes and may move, so the vector keeps the handle
    // each call returns.
    for (int i = 0; i < kCount; i += 10) {
        blocks[i] = GlobalReAlloc(blocks[i], 200, GMEM_MOVEABLE);
        ASSERT_NE(blocks[i], nullptr);
    }
    // Then (no block is made after, so no freed address is handed out
    // again) free every block whose index is odd, walking from both ends.
    for (int i = 1, j = kCount - 1; i <= j; i += 2, j -= 2) {
        // i climbs the odd indices 1, 3, 5 and so on, while j falls from 19999 through 19997 and
        // so on. The walk ends once i passes 9999 and j passes 10001.
        EXPECT_EQ(GlobalFree(blocks[i]), nullptr);
        if (j != i && j % 2 == 1) {
            EXPECT_EQ(GlobalFree(blocks[j]), nullptr);
        }
    }
    for (int i = 0; i < kCount; ++i) {
        SetLastError(0);
        if (i % 2 == 1) {
            // A freed odd index must read as size 0 with ERROR_INVALID_HANDLE, which shows the
            // tracking dropped it even after the table grew.
            EXPECT_EQ(GlobalSize(blocks[i]), 0u) << i;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE)) << i;
            continue;
        }
        // Even multiples of 10 were regrown to 200. Other indices keep i % 97. For example, 20
        // gives 200, 22 gives 22 and 194 gives 0.
        EXPECT_EQ(GlobalSize(blocks[i]), i % 10 == 0 ? 200u : SIZE_T(i % 97)) << i;
        // Blocks made with GHND lock to their handle, and one lock shows a count of 1. This
        // includes the multiples of 30 that were also regrown.
        if (i % 3 == 0) {
            EXPECT_EQ(GlobalLock(blocks[i]), blocks[i]);
            EXPECT_EQ(GlobalFlags(blocks[i]) & 0xFF, 1u) << i;
            GlobalUnlock(blocks[i]);
        }
    }
    for (int i = 0; i < kCount; i += 2) EXPECT_EQ(GlobalFree(blocks[i]), nullptr) << i;
    // Every even block was freed just above, so a second free must be refused and return the
    // handle.
    for (int i = 0; i < kCount; i += 2) EXPECT_EQ(GlobalFree(blocks[i]), blocks[i]) << i;
}

TEST(SystemMemory, LocalAllocAndProcessHeap) {
    // LPTR is the Local counterpart of GPTR: a fixed block cleared to zero.
    HLOCAL h = LocalAlloc(LPTR, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(AllZero(h, 100));
    EXPECT_EQ(LocalSize(h), 100u);
    EXPECT_EQ(LocalLock(h), h);
    EXPECT_TRUE(LocalUnlock(h));
    EXPECT_EQ(LocalFree(h), nullptr);
    EXPECT_EQ(LocalFree(h), h);

    HANDLE heap = GetProcessHeap();
    ASSERT_NE(heap, nullptr);
    // The process heap handle stays the same across calls.
    EXPECT_EQ(GetProcessHeap(), heap);
    void* p = HeapAlloc(heap, HEAP_ZERO_MEMORY, 32);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, 32));
    EXPECT_EQ(HeapSize(heap, 0, p), 32u);
    // Growing from 32 to 64 bytes without moving fails here and returns null, which leaves p
    // allocated for the next call.
    EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, p, 64), nullptr);
    // With HEAP_ZERO_MEMORY the 32 added bytes are cleared. The first 32 were already zero, so all
    // 64 bytes must read zero.
    void* q = HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 64);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(AllZero(q, 64));
    EXPECT_TRUE(HeapFree(heap, 0, q));
    // A second HeapFree of the same block fails, and HeapSize on it reports (SIZE_T)-1.
    EXPECT_FALSE(HeapFree(heap, 0, q));
    EXPECT_EQ(HeapSize(heap, 0, q), static_cast<SIZE_T>(-1));
    // A heap handle that GetProcessHeap never returned is refused.
    EXPECT_EQ(HeapAlloc(reinterpret_cast<HANDLE>(0x1234), 0, 8), nullptr);
}

// ---- tick count ---------------------------------------------------------------------------

TEST_F(MachineTest, TickCountFollowsTheTestClockAndWraps) {
    // VxClockSet pins the test clock, so repeated reads return the same value until it is
    // advanced.
    VxClockSet(1000);
    EXPECT_EQ(GetTickCount(), 1000u);
    EXPECT_EQ(GetTickCount(), 1000u);  // stands still
    VxClockAdvance(500);
    EXPECT_EQ(GetTickCount(), 1500u);
    // The clock is set 16 ms before the 32-bit tick count wraps.
    VxClockSet(0xFFFFFFF0u);
    ULONGLONG before = GetTickCount64();
    EXPECT_EQ(before & 0xFFFFFFFFu, 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x1_00000010, and its low 32 bits read 0x10.
    VxClockAdvance(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    // Unsigned arithmetic across the wrap, as a cache expiry check does it.
    EXPECT_EQ(GetTickCount() - 0xFFFFFFF0u, 0x20u);
    // The 64-bit count does not wrap, so the plain difference is 32.
    EXPECT_EQ(GetTickCount64() - before, 0x20u);
    // On the real clock, the bound of 15 ms for a 20 ms sleep leaves room for a coarse tick.
    VxClockUseReal();
    DWORD a = GetTickCount();
    Sleep(20);
    DWORD b = GetTickCount();
    EXPECT_GE(b - a, 15u);
}

// ---- time ------------------------------------------------------------------------------------

TEST(SystemTime, SystemTimeToFileTimeAndBack) {
    // The tick counts are 100 ns units since 1601-01-01. The round trip compares every byte, so
    // each case's weekday must equal the one the conversion computes.
    struct Case {
        SYSTEMTIME st;  // year, month, day of week, day, hour, minute, second, ms
        ULONGLONG ticks;
    } cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ULL},
        {{1601, 1, 2, 2, 0, 0, 0, 1}, 864000000000ULL + 10000ULL},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
        {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ULL},
        {{2000, 3, 3, 1, 0, 0, 0, 0}, 125963424000000000ULL},
    };
    for (const auto& c : cases) {
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        // The high and low halves are joined into one 64-bit tick count.
        EXPECT_EQ((ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, c.ticks);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(std::memcmp(&back, &c.st, sizeof back), 0) << c.st.wYear << "-" << c.st.wMonth << "-" << c.st.wDay;
    }
    // The last representable instant.
    FILETIME last{0xFFFFFFFFu, 0x7FFFFFFFu};
    SYSTEMTIME st{};
    // 0x7FFFFFFFFFFFFFFF is the largest positive signed 64-bit count, and it falls in the year
    // 30828.
    ASSERT_TRUE(FileTimeToSystemTime(&last, &st));
    EXPECT_EQ(st.wYear, 30828);
    // With the top bit set, the count is negative when read as signed, so it is refused.
    FILETIME tooBig{0, 0x80000000u};
    SetLastError(0);
    EXPECT_FALSE(FileTimeToSystemTime(&tooBig, &st));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(SystemTime, InvalidSystemTimesAreRefused) {
    // Each case has one field out of range. 2001 is not a leap year, and 1900 is not one either
    // because it is divisible by 100 but not by 400. Month 13, month 0, April 31, day 0, hour 24,
    // minute 60, second 60 and 1000 ms all fail, and 1600 lies before the 1601 epoch.
    SYSTEMTIME cases[] = {
        {2001, 2, 0, 29, 0, 0, 0, 0},  {1900, 2, 0, 29, 0, 0, 0, 0}, {2024, 13, 0, 1, 0, 0, 0, 0},
        {2024, 0, 0, 1, 0, 0, 0, 0},   {2024, 4, 0, 31, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0, 0},
        {2024, 1, 0, 1, 24, 0, 0, 0},  {2024, 1, 0, 1, 0, 60, 0, 0}, {2024, 1, 0, 1, 0, 0, 60, 0},
        {2024, 1, 0, 1, 0, 0, 0, 1000}, {1600, 12, 0, 31, 0, 0, 0, 0},
    };
    for (const auto& st : cases) {
        FILETIME ft{};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // 2024 is divisible by 4 but not by 100, so its February 29 is accepted.
    SYSTEMTIME leap{2024, 2, 0, 29, 0, 0, 0, 0};
    FILETIME ft;
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
}

TEST(SystemTime, ClockAndLocalConversions) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULONGLONG ticks = (ULONGLONG(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // Unix seconds are converted to FILETIME ticks by multiplying by 10^7 and adding the
    // 1601-to-1970 offset from the table above.
    ULONGLONG unixNow = 116444736000000000ULL + ULONGLONG(::time(nullptr)) * 10000000ULL;
    // The absolute difference is taken so that either order works, and 5 s is 50,000,000 ticks.
    EXPECT_LT(ticks > unixNow ? ticks - unixNow : unixNow - ticks, 50000000ULL);  // within 5 s
    SYSTEMTIME st;
    GetSystemTime(&st);
    EXPECT_GE(st.wYear, 2024);

    // The host's time zone decides the local offset.
    const char* oldTz = getenv("TZ");
    std::string saved = oldTz ? oldTz : "";
    // In POSIX TZ syntax the sign is reversed, so "UTC-9" means nine hours ahead of UTC. tzset
    // makes the C library read the new value.
    setenv("TZ", "UTC-9", 1);
    tzset();
    FILETIME utc{0x12345678u, 0x01D00000u}, local{}, back{};
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    ULONGLONG u = (ULONGLONG(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    ULONGLONG l = (ULONGLONG(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    // Nine hours is 9 × 3600 × 10^7 = 324,000,000,000 ticks.
    EXPECT_EQ(l - u, 9ULL * 3600 * 10000000ULL);
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(CompareFileTime(&back, &utc), 0);
    SYSTEMTIME sysNow, localNow;
    GetSystemTime(&sysNow);
    GetLocalTime(&localNow);
    // Both times become minutes since midnight. Adding 1440 before the modulo keeps the difference
    // from going negative across midnight, and the tolerance of 1 covers a minute boundary that
    // passes between the two calls.
    int diff = ((localNow.wHour * 60 + localNow.wMinute) - (sysNow.wHour * 60 + sysNow.wMinute) + 1440) % 1440;
    EXPECT_NEAR(diff, 9 * 60, 1);
    // TZ is restored so later tests see the host's zone again.
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    // local is nine hours later than utc, so the two comparisons give -1 and 1.
    EXPECT_EQ(CompareFileTime(&utc, &local), -1);
    EXPECT_EQ(CompareFileTime(&local, &utc), 1);
    FILETIME highOnly{0, 2}, lowOnly{0xFFFFFFFFu, 1};
    // The high words are compared first. lowOnly has high word 1 against 2, so it is earlier even
    // though its low word is larger.
    EXPECT_EQ(CompareFileTime(&lowOnly, &highOnly), -1);
}

// ---- version ----------------------------------------------------------------------------------

TEST_F(MachineTest, GetVersionExFillsEitherRecord) {
    // With no configuration, the answer is version 10.0 build 19045 on the NT platform, with an
    // empty service pack string.
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExW(&v));
    EXPECT_EQ(v.dwMajorVersion, 10u);
    EXPECT_EQ(v.dwMinorVersion, 0u);
    EXPECT_EQ(v.dwBuildNumber, 19045u);
    EXPECT_EQ(v.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(v.szCSDVersion[0], 0);

    // The following configuration keys override each reported version field.
    ASSERT_TRUE(VxConfigSet("version.major", "5"));
    ASSERT_TRUE(VxConfigSet("version.minor", "2"));
    ASSERT_TRUE(VxConfigSet("version.build", "3790"));
    ASSERT_TRUE(VxConfigSet("version.csd", "Service Pack 2"));
    ASSERT_TRUE(VxConfigSet("version.servicepack", "2"));
    // Product type 3 comes back as VER_NT_SERVER, and terminalserver adds the terminal suite bit.
    ASSERT_TRUE(VxConfigSet("version.producttype", "3"));
    ASSERT_TRUE(VxConfigSet("terminalserver", "1"));
    OSVERSIONINFOEXW ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
    EXPECT_EQ(ex.dwMajorVersion, 5u);
    EXPECT_EQ(ex.dwMinorVersion, 2u);
    EXPECT_EQ(ex.dwBuildNumber, 3790u);
    EXPECT_EQ(std::u16string(ex.szCSDVersion), u"Service Pack 2");
    EXPECT_EQ(ex.wServicePackMajor, 2);
    EXPECT_EQ(ex.wProductType, VER_NT_SERVER);
    EXPECT_EQ(ex.wSuiteMask, VER_SUITE_TERMINAL);

    // The small record's size: the extended fields are left alone.
    OSVERSIONINFOEXW guard;
    // Each byte is filled with 0xAB so that any field the call writes shows up as changed.
    std::memset(&guard, 0xAB, sizeof guard);
    guard.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&guard)));
    EXPECT_EQ(guard.dwMajorVersion, 5u);
    // wServicePackMajor still reads 0xABAB and wProductType still reads 0xAB, because only the
    // OSVERSIONINFOW part was filled.
    EXPECT_EQ(guard.wServicePackMajor, 0xABAB);
    EXPECT_EQ(guard.wProductType, 0xAB);

    OSVERSIONINFOW bad{};
    // A size of 100 matches neither record, so the call fails with ERROR_INSUFFICIENT_BUFFER.
    bad.dwOSVersionInfoSize = 100;
    SetLastError(0);
    EXPECT_FALSE(GetVersionExW(&bad));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(SystemVersion, ConditionMaskLayout) {
    // Each type bit gets a 3-bit slot at three times its bit position. For example,
    // VER_MINORVERSION (bit 0) with VER_EQUAL (1) gives 0x1, and VER_MAJORVERSION (bit 1) with
    // VER_GREATER_EQUAL (3) gives 3 << 3 = 0x18.
    EXPECT_EQ(VerSetConditionMask(0, VER_MINORVERSION, VER_EQUAL), 0x1u);
    EXPECT_EQ(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), 0x18u);
    // VER_SUITENAME is bit 6, so its slot starts at 18: VER_AND (6) << 18 is 0x180000.
    // VER_PRODUCT_TYPE is bit 7, so VER_EQUAL lands at 1 << 21.
    EXPECT_EQ(VerSetConditionMask(0, VER_SUITENAME, VER_AND), 0x180000u);
    EXPECT_EQ(VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL), 0x200000u);
    // VER_BUILDNUMBER is bit 2, so VER_LESS (4) goes to 4 << 6. The 0x18 already in the mask is
    // kept.
    ULONGLONG m = VerSetConditionMask(0x18, VER_BUILDNUMBER, VER_LESS);
    EXPECT_EQ(m, 0x18u | (4u << 6));
    // A type of 0 or a condition of 0 leaves the mask unchanged.
    EXPECT_EQ(VerSetConditionMask(m, 0, VER_EQUAL), m);
    EXPECT_EQ(VerSetConditionMask(m, VER_MINORVERSION, 0), m);
}

TEST_F(MachineTest, VerifyVersionInfoAnswersFromTheConfiguration) {
    // Each case gives the requested record, the fields to test and one condition that applies to
    // every selected field.
    struct Case {
        DWORD major, minor, build;
        WORD spMajor, suite;
        BYTE product;
        DWORD typeMask;
        BYTE condition;
        BOOL expected;
    } cases[] = {
        {6, 0, 0, 0, 0, 0, VER_MAJORVERSION, VER_GREATER_EQUAL, TRUE},
        {11, 0, 0, 0, 0, 0, VER_MAJORVERSION, VER_GREATER_EQUAL, FALSE},
        {6, 3, 0, 0, 0, 0, VER_MAJORVERSION | VER_MINORVERSION, VER_GREATER_EQUAL, TRUE},  // 10.0 >= 6.3
        {10, 0, 0, 0, 0, 0, VER_MAJORVERSION | VER_MINORVERSION, VER_EQUAL, TRUE},
        {10, 1, 0, 0, 0, 0, VER_MAJORVERSION | VER_MINORVERSION, VER_EQUAL, FALSE},
        {10, 1, 0, 0, 0, 0, VER_MAJORVERSION | VER_MINORVERSION, VER_LESS, TRUE},
        {10, 0, 0, 1, 0, 0, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL, FALSE},
        {0, 0, 19045, 0, 0, 0, VER_BUILDNUMBER, VER_GREATER_EQUAL, TRUE},
        {0, 0, 19045, 0, 0, 0, VER_BUILDNUMBER, VER_GREATER, FALSE},
        {0, 0, 20000, 0, 0, 0, VER_BUILDNUMBER, VER_LESS, TRUE},
        {0, 0, 0, 0, 0, VER_NT_WORKSTATION, VER_PRODUCT_TYPE, VER_EQUAL, TRUE},
        {0, 0, 0, 0, 0, VER_NT_SERVER, VER_PRODUCT_TYPE, VER_EQUAL, FALSE},
        {0, 0, 0, 0, VER_SUITE_TERMINAL, 0, VER_SUITENAME, VER_AND, FALSE},
        {0, 0, 0, 0, VER_SUITE_TERMINAL | VER_SUITE_SINGLEUSERTS, 0, VER_SUITENAME, VER_OR, TRUE},
        {0, 0, 0, 0, VER_SUITE_TERMINAL | VER_SUITE_SINGLEUSERTS, 0, VER_SUITENAME, VER_AND, FALSE},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        OSVERSIONINFOEXW want{};
        want.dwOSVersionInfoSize = sizeof want;
        want.dwMajorVersion = c.major;
        want.dwMinorVersion = c.minor;
        want.dwBuildNumber = c.build;
        want.wServicePackMajor = c.spMajor;
        want.wSuiteMask = c.suite;
        want.wProductType = c.product;
        ULONGLONG mask = 0;
        // Each type bit from 1 up to VER_PRODUCT_TYPE that the case selects gets the case's
        // condition.
        for (DWORD bit = 1; bit <= VER_PRODUCT_TYPE; bit <<= 1)
            if (c.typeMask & bit) mask = VerSetConditionMask(mask, bit, c.condition);
        SetLastError(0);
        EXPECT_EQ(VerifyVersionInfoW(&want, c.typeMask, mask), c.expected) << "case " << i;
        // Whenever the comparison fails, the error code is ERROR_OLD_WIN_VERSION.
        if (!c.expected) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_OLD_WIN_VERSION)) << "case " << i;
        }
    }
}

TEST_F(MachineTest, TerminalServerSuiteFollowsTheConfiguration) {
    OSVERSIONINFOEXW want{};
    want.dwOSVersionInfoSize = sizeof want;
    want.wSuiteMask = VER_SUITE_TERMINAL;
    ULONGLONG mask = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
    // The default configuration lacks the terminal suite. The cases above also show that its suite
    // mask holds VER_SUITE_SINGLEUSERTS, because the OR case passes.
    EXPECT_FALSE(VerifyVersionInfoW(&want, VER_SUITENAME, mask));
    ASSERT_TRUE(VxConfigSet("terminalserver", "1"));
    EXPECT_TRUE(VerifyVersionInfoW(&want, VER_SUITENAME, mask));
    // Bad arguments.
    SetLastError(0);
    // A type mask of 0 and a condition mask of 0 are each rejected with ERROR_BAD_ARGUMENTS.
    EXPECT_FALSE(VerifyVersionInfoW(&want, 0, mask));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_ARGUMENTS));
    SetLastError(0);
    EXPECT_FALSE(VerifyVersionInfoW(&want, VER_SUITENAME, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_ARGUMENTS));
    SetLastError(0);
    EXPECT_FALSE(VerifyVersionInfoW(&want, VER_SUITENAME | VER_MAJORVERSION, mask));  // no condition for major
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_ARGUMENTS));
}

// ---- locale ----------------------------------------------------------------------------------------

TEST_F(MachineTest, DefaultLocaleComesFromTheConfiguration) {
    // 1033 is 0x0409, and the language id is its low 16 bits.
    EXPECT_EQ(GetUserDefaultLCID(), 1033u);
    EXPECT_EQ(GetSystemDefaultLCID(), 1033u);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0409);
    // 1041 is 0x0411. The system default and the thread locale follow the same key.
    ASSERT_TRUE(VxConfigSet("lcid", "1041"));
    EXPECT_EQ(GetUserDefaultLCID(), 1041u);
    EXPECT_EQ(GetSystemDefaultLangID(), 0x0411);
    EXPECT_EQ(GetThreadLocale(), 1041u);
}

TEST_F(MachineTest, LocaleInfoAnswers) {
    struct Case {
        LCID lcid;
        LCTYPE type;
        std::u16string text;
    } cases[] = {
        {LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, u"1"},
        {LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
        {LOCALE_USER_DEFAULT, LOCALE_IDEFAULTCODEPAGE, u"437"},
        {LOCALE_USER_DEFAULT, LOCALE_IMEASURE, u"1"},
        {LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE, u"0409"},
        {LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, u"."},
        {LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, u","},
        {LOCALE_USER_DEFAULT, LOCALE_SLANGUAGE, u"English (United States)"},
        {LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, u"en"},
        {LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, u"US"},
        {1033, LOCALE_ICOUNTRY | LOCALE_NOUSEROVERRIDE, u"1"},
        {0x0407, LOCALE_SDECIMAL, u","},
        {0x0407, LOCALE_STHOUSAND, u"."},
        {0x0407, LOCALE_ICOUNTRY, u"49"},
        {0x0407, LOCALE_IMEASURE, u"0"},
        {0x0411, LOCALE_IDEFAULTANSICODEPAGE, u"932"},
        {0x0411, LOCALE_SABBREVLANGNAME, u"JPN"},
        {0x0809, LOCALE_SDATE, u"/"},
    };
    // The locale and type are printed in hex to name a failing case.
    for (const auto& c : cases) EXPECT_EQ(Locale(c.lcid, c.type), c.text) << std::hex << c.lcid << " " << c.type;

    // Configured answers of the default locale.
    ASSERT_TRUE(VxConfigSet("country", "81"));
    // The configured ANSI code page replaces 1252 in the default locale's answer.
    ASSERT_TRUE(VxConfigSet("acp", "932"));
    // The configured country wins for both LOCALE_USER_DEFAULT and the explicit default id. The
    // measure system follows the country: 81 gives "0", while 2 gives "1" as 1 does.
    EXPECT_EQ(Locale(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY), u"81");
    EXPECT_EQ(Locale(GetUserDefaultLCID(), LOCALE_ICOUNTRY), u"81");
    EXPECT_EQ(Locale(LOCALE_USER_DEFAULT, LOCALE_IMEASURE), u"0");
    EXPECT_EQ(Locale(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE), u"932");
    ASSERT_TRUE(VxConfigSet("country", "2"));
    EXPECT_EQ(Locale(LOCALE_USER_DEFAULT, LOCALE_IMEASURE), u"1");
}

TEST_F(MachineTest, LocaleInfoSizesAndErrors) {
    WCHAR buf[8];
    // Room for 7 characters, as the driver asks for the country.
    EXPECT_EQ(GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, buf, 7), 2);
    EXPECT_EQ(std::u16string(buf), u"1");
    ASSERT_TRUE(VxConfigSet("country", "44"));
    // A null buffer with size 0 asks for the needed count: "44" plus its terminator is 3.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0), 3);
    SetLastError(0);
    // A buffer of 2 cannot hold 3 characters, so the call returns 0 and sets
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 2), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    DWORD number = 0;
    // With LOCALE_RETURN_NUMBER, a DWORD is written and the count is given in WCHARs. Two WCHARs
    // are 4 bytes, the size of a DWORD.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                             reinterpret_cast<LPWSTR>(&number), 2),
              2);
    EXPECT_EQ(number, 44u);
    SetLastError(0);
    // An unknown info type fails with ERROR_INVALID_FLAGS. An unsupported locale id fails with
    // ERROR_INVALID_PARAMETER instead.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7777, buf, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoW(0x0436, LOCALE_ICOUNTRY, buf, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    // The decimal separator is text, so asking for it as a number is an invalid flag.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, buf, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    char a[8];
    // The ANSI form counts chars, including the terminator.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, a, 8), 3);
    EXPECT_STREQ(a, "44");
}

// ---- identity ---------------------------------------------------------------------------------------

TEST_F(MachineTest, ComputerNameWithTheSizeProbe) {
    WCHAR buf[32];
    DWORD size = 0;
    SetLastError(0);
    // With no buffer, the call fails with ERROR_BUFFER_OVERFLOW and writes the needed count,
    // terminator included, into size.
    EXPECT_FALSE(GetComputerNameW(nullptr, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(size, 9u);  // "VDLXHOST" and its terminator
    // Room for 8 is still one short, and size is set back to 9.
    size = 8;
    EXPECT_FALSE(GetComputerNameW(buf, &size));
    EXPECT_EQ(size, 9u);
    size = 9;
    // On success, size becomes the length without the terminator.
    ASSERT_TRUE(GetComputerNameW(buf, &size));
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(std::u16string(buf), u"VDLXHOST");
    ASSERT_TRUE(VxConfigSet("computer", "PRINTSRV"));
    size = 32;
    ASSERT_TRUE(GetComputerNameW(buf, &size));
    EXPECT_EQ(std::u16string(buf), u"PRINTSRV");
}

TEST(SystemIdentity, ProcessAndThreadIds) {
    // The process id is the host's pid.
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(::getpid()));
    DWORD mine = GetCurrentThreadId(), other = 0;
    // A second thread must see an id that is nonzero and differs from this thread's id.
    std::thread t([&] { other = GetCurrentThreadId(); });
    t.join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(other, 0u);
    EXPECT_NE(mine, other);
    EXPECT_EQ(GetCurrentThreadId(), mine);
    // A forked child's one thread has an id of its own (its process id), not
    // the id this thread had when it forked.
    // The same for the process id, which the parent asked for before it forked.
    const DWORD parent = GetCurrentProcessId();
    // The child checks its own ids and reports the result only through its exit status. _exit
    // avoids running the inherited atexit handlers and stdio flushing in the child.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(GetCurrentThreadId() == static_cast<DWORD>(::getpid()) && GetCurrentThreadId() != mine &&
                        GetCurrentProcessId() == static_cast<DWORD>(::getpid()) && GetCurrentProcessId() != parent
                    ? 0
                    : 1);
    int status = 0;
    // The parent waits for the child and passes only on a normal exit with status 0.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// ---- environment -----------------------------------------------------------------------------------

TEST_F(MachineTest, SessionVariables) {
    // Names are matched without regard to case, as "systemdrive" shows.
    struct Case {
        const char16_t* name;
        std::u16string value;
    } cases[] = {
        {u"SystemRoot", u"C:\\Windows"},
        {u"WINDIR", u"C:\\Windows"},
        {u"systemdrive", u"C:"},
        {u"USERPROFILE", u"C:\\Users\\user"},
        {u"APPDATA", u"C:\\Users\\user\\AppData\\Roaming"},
        {u"LOCALAPPDATA", u"C:\\Users\\user\\AppData\\Local"},
        {u"TEMP", u"C:\\Windows\\Temp"},
        {u"TMP", u"C:\\Windows\\Temp"},
        {u"USERNAME", u"user"},
        {u"COMPUTERNAME", u"VDLXHOST"},
        {u"ALLUSERSPROFILE", u"C:\\ProgramData"},
        {u"ProgramFiles", u"C:\\Program Files"},
    };
    // The first three code units of the name, narrowed to char, label a failing case.
    for (const auto& c : cases) EXPECT_EQ(Env(c.name), c.value) << std::string(c.name, c.name + 3);
    // The host's own environment is not visible.
    ASSERT_NE(getenv("PATH"), nullptr);
    SetLastError(0);
    WCHAR buf[8];
    // A name that is not in the session fails with ERROR_ENVVAR_NOT_FOUND. An empty value, tested
    // below, gives 0 with success instead.
    EXPECT_EQ(GetEnvironmentVariableW(u"HOME", buf, 8), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ENVVAR_NOT_FOUND));
    // Profile-based values follow the configuration.
    ASSERT_TRUE(VxConfigSet("profile", "C:\\Users\\anna"));
    // USERPROFILE and APPDATA are built from the configured profile, and USERNAME comes from the
    // user key.
    ASSERT_TRUE(VxConfigSet("user", "anna"));
    EXPECT_EQ(Env(u"USERPROFILE"), u"C:\\Users\\anna");
    EXPECT_EQ(Env(u"APPDATA"), u"C:\\Users\\anna\\AppData\\Roaming");
    EXPECT_EQ(Env(u"USERNAME"), u"anna");
}

TEST_F(MachineTest, EnvironmentSizesAndChanges) {
    WCHAR buf[16];
    // Too small: the needed size including the terminator, nothing else.
    EXPECT_EQ(GetEnvironmentVariableW(u"SystemRoot", nullptr, 0), 11u);
    EXPECT_EQ(GetEnvironmentVariableW(u"SystemRoot", buf, 10), 11u);
    // Once the buffer fits, the count drops to the length without the terminator.
    EXPECT_EQ(GetEnvironmentVariableW(u"SystemRoot", buf, 11), 10u);
    EXPECT_EQ(std::u16string(buf), u"C:\\Windows");

    // Names ignore case. Setting "myvar" replaces the value stored under "MyVar" rather than
    // adding a second entry.
    ASSERT_TRUE(SetEnvironmentVariableW(u"MyVar", u"x1"));
    EXPECT_EQ(Env(u"MYVAR"), u"x1");
    ASSERT_TRUE(SetEnvironmentVariableW(u"myvar", u"x2"));
    EXPECT_EQ(Env(u"MyVar"), u"x2");
    // A null value deletes the variable. Built-in session values can be replaced or deleted the
    // same way.
    ASSERT_TRUE(SetEnvironmentVariableW(u"MyVar", nullptr));
    EXPECT_EQ(Env(u"MyVar"), u"<none>");
    ASSERT_TRUE(SetEnvironmentVariableW(u"SystemRoot", u"D:\\Win"));
    EXPECT_EQ(Env(u"SYSTEMROOT"), u"D:\\Win");
    ASSERT_TRUE(SetEnvironmentVariableW(u"windir", nullptr));
    EXPECT_EQ(Env(u"windir"), u"<none>");
    // An empty value exists: 0 with no error.
    ASSERT_TRUE(SetEnvironmentVariableW(u"Empty", u""));
    // 77 is planted so the check shows that the call clears the error to ERROR_SUCCESS.
    SetLastError(77);
    EXPECT_EQ(GetEnvironmentVariableW(u"Empty", buf, 16), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    SetLastError(0);
    // A name containing '=' is refused with ERROR_INVALID_PARAMETER, and an empty name is refused
    // as well.
    EXPECT_FALSE(SetEnvironmentVariableW(u"a=b", u"x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetEnvironmentVariableW(u"", u"x"));
    // A fresh start of the machine directory forgets the changes.
    VxMachineSetRoot(Root().c_str());
    // After the reset, the built-in values return and the added ones are gone.
    EXPECT_EQ(Env(u"SystemRoot"), u"C:\\Windows");
    EXPECT_EQ(Env(u"Empty"), u"<none>");
}

TEST_F(MachineTest, ExpandEnvironmentStrings) {
    // Unknown names and lone percent signs are left as written. In the case with a second name,
    // %UNKNOWN% stays literal, and its closing % then opens %SystemRoot%, which expands to give
    // "%UNKNOWNC:\Windows".
    struct Case {
        const char16_t* text;
        std::u16string expanded;
    } cases[] = {
        {u"%SystemRoot%\\System32", u"C:\\Windows\\System32"},
        {u"%windir%\\x.dll", u"C:\\Windows\\x.dll"},
        {u"%SYSTEMDRIVE%\\_vdlx", u"C:\\_vdlx"},
        {u"%USERPROFILE%\\_vdlx", u"C:\\Users\\user\\_vdlx"},
        {u"%UNKNOWN%\\a", u"%UNKNOWN%\\a"},
        {u"100%", u"100%"},
        {u"%%", u"%%"},
        {u"a%b", u"a%b"},
        {u"%UNKNOWN%SystemRoot%", u"%UNKNOWNC:\\Windows"},
        {u"%TEMP%;%TMP%", u"C:\\Windows\\Temp;C:\\Windows\\Temp"},
        {u"", u""},
        {u"plain", u"plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(Expand(c.text), c.expanded);

    // Size probe and a buffer that is too small: the needed count, untouched.
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%SystemRoot%", nullptr, 0), 11u);
    // The buffer is filled with '#' so the check can show that a too-small buffer is left
    // untouched.
    WCHAR small[5] = {u'#', u'#', u'#', u'#', u'#'};
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%SystemRoot%", small, 5), 11u);
    EXPECT_EQ(small[0], u'#');
    ASSERT_TRUE(SetEnvironmentVariableW(u"DRV", u"Q:"));
    // Lookup during expansion also ignores case, so %drv% finds DRV.
    EXPECT_EQ(Expand(u"%drv%\\x"), u"Q:\\x");
}
