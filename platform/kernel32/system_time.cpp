// Tick count, wall-clock time and the FILETIME/SYSTEMTIME conversions.
#include <time.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "../include/kernel32_system.h"
#include "../machine/internal.h"

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01 (369 years, 89 leap days).
constexpr uint64_t kUnixEpochTicks = 116444736000000000ULL;
// FILETIME units are 100 nanoseconds, so one second holds 10,000,000 ticks.
constexpr uint64_t kTicksPerSecond = 10000000ULL;
constexpr int64_t kSecondsPerDay = 86400;

uint64_t ToU64(const FILETIME& ft) { return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

FILETIME FromU64(uint64_t v) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(v);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

// For example, 1900 is not a leap year but 2000 is.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be in 1..12, since it indexes the table directly.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 1601-01-01 to the given date (proleptic Gregorian calendar).
int64_t DaysFrom1601(int y, int m, int d) {
    int64_t yy = y - 1601;
    // Leap days are counted for the whole years before y. For 1605-01-01, yy is 4, giving 4*365+1
    // = 1461 days, because 1604 was the only leap year.
    int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    for (int k = 1; k < m; ++k) days += DaysInMonth(y, k);
    return days + d - 1;
}

// The date of a day count from 1601-01-01, which was a Monday.
void DateOfDays(int64_t days, SYSTEMTIME* st) {
    // wDayOfWeek counts 0 as Sunday. Day 0 was a Monday, so adding 1 gives 1.
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);
    // 400-year cycles of 146097 days, then centuries, 4-year groups, years.
    int64_t cycles = days / 146097;
    days %= 146097;
    int64_t centuries = days / 36524;
    // Only day 146096 of a cycle gives 4 here. Clamping it to 3 places that day at the end of the
    // fourth century, which is 36525 days long.
    if (centuries == 4) centuries = 3;  // the last day of a cycle
    days -= centuries * 36524;
    int64_t quads = days / 1461;
    days %= 1461;
    int64_t years = days / 365;
    // Day 1460 of a four-year group gives 4. Clamping it to 3 leaves 365 days, which is December
    // 31 of that group's leap year.
    if (years == 4) years = 3;  // the last day of a leap group
    days -= years * 365;
    int y = static_cast<int>(1601 + cycles * 400 + centuries * 100 + quads * 4 + years);
    int m = 1;
    while (days >= DaysInMonth(y, m)) days -= DaysInMonth(y, m++);
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(days + 1);
}

void SplitTicks(uint64_t ticks, SYSTEMTIME* st) {
    uint64_t seconds = ticks / kTicksPerSecond;
    DateOfDays(static_cast<int64_t>(seconds / kSecondsPerDay), st);
    uint64_t rest = seconds % kSecondsPerDay;
    st->wHour = static_cast<WORD>(rest / 3600);
    st->wMinute = static_cast<WORD>(rest / 60 % 60);
    st->wSecond = static_cast<WORD>(rest % 60);
    // The milliseconds come from the sub-second ticks at 10,000 ticks each, and any remainder is
    // dropped.
    st->wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / 10000);
}

uint64_t NowTicks() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    // The Unix time is shifted by the 1601 epoch, and nanoseconds are truncated to 100-ns units.
    return kUnixEpochTicks + uint64_t(ts.tv_sec) * kTicksPerSecond + uint64_t(ts.tv_nsec) / 100;
}

// The host's current offset from UTC in 100-ns units (local = UTC + offset).
int64_t LocalOffsetTicks() {
    time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC, so +3600 becomes 36,000,000,000 ticks. The offset in
    // effect now is applied to any time that is converted.
    return static_cast<int64_t>(local.tm_gmtoff) * static_cast<int64_t>(kTicksPerSecond);
}

}  // namespace

// ---- tick count -----------------------------------------------------------------------

WINBASEAPI DWORD WINAPI GetTickCount(void) { return vx::TickCount(); }

WINBASEAPI ULONGLONG WINAPI GetTickCount64(void) {
    // Counts the wraps of the 32-bit count it sees. A drop of less than half
    // the range is the test clock being set back, not a wrap.
    static std::mutex lock;
    static DWORD last = 0;
    static ULONGLONG high = 0;
    std::lock_guard<std::mutex> g(lock);
    DWORD now = vx::TickCount();
    // Going from 0xFFFFFF00 to 0x00000100 drops by more than half the range, so it counts as a
    // wrap. A smaller drop leaves high unchanged, so the returned value goes down with it.
    if (now < last && last - now > 0x80000000u) high += 0x100000000ULL;
    last = now;
    return high + now;
}

WINBASEAPI void WINAPI Sleep(DWORD dwMilliseconds) {
    // Zero gives up the rest of the time slice instead of sleeping.
    if (dwMilliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

// ---- wall clock ----------------------------------------------------------------------

WINBASEAPI void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
    if (lpSystemTimeAsFileTime) *lpSystemTimeAsFileTime = FromU64(NowTicks());
}

WINBASEAPI void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime) SplitTicks(NowTicks(), lpSystemTime);
}

WINBASEAPI void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime) SplitTicks(static_cast<uint64_t>(static_cast<int64_t>(NowTicks()) + LocalOffsetTicks()), lpSystemTime);
}

// ---- conversions ----------------------------------------------------------------------

WINBASEAPI BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
    // Values with bit 63 set are rejected before any splitting is done.
    if (!lpFileTime || !lpSystemTime || ToU64(*lpFileTime) >= 0x8000000000000000ULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SplitTicks(ToU64(*lpFileTime), lpSystemTime);
    return TRUE;
}

WINBASEAPI BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
    if (!lpSystemTime || !lpFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& st = *lpSystemTime;
    // wDayOfWeek is not checked and not used here.
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t days = DaysFrom1601(st.wYear, st.wMonth, st.wDay);
    // For 1970-01-01 at midnight, days is 134774, so seconds is 11644473600, and multiplying by
    // the ticks per second gives exactly kUnixEpochTicks.
    uint64_t seconds = uint64_t(days) * kSecondsPerDay + st.wHour * 3600u + st.wMinute * 60u + st.wSecond;
    *lpFileTime = FromU64(seconds * kTicksPerSecond + st.wMilliseconds * 10000ULL);
    return TRUE;
}

WINBASEAPI BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
    if (!lpFileTime || !lpLocalFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpLocalFileTime = FromU64(static_cast<uint64_t>(static_cast<int64_t>(ToU64(*lpFileTime)) + LocalOffsetTicks()));
    return TRUE;
}

WINBASEAPI BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
    if (!lpLocalFileTime || !lpFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpFileTime = FromU64(static_cast<uint64_t>(static_cast<int64_t>(ToU64(*lpLocalFileTime)) - LocalOffsetTicks()));
    return TRUE;
}

WINBASEAPI LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
    // If either pointer is null, the two times are reported as equal.
    if (!lpFileTime1 || !lpFileTime2) return 0;
    uint64_t a = ToU64(*lpFileTime1), b = ToU64(*lpFileTime2);
    return a < b ? -1 : (a > b ? 1 : 0);
}
