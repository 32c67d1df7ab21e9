// The call log, failure injection and the settings of the stand-in engine.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine_internal.h"

namespace vx::engine {
namespace {

// One call name's injected failure: the first SKIP calls pass, then TIMES calls fail; a negative
// TIMES fails every later call and zero fails none.
struct Failure {
    int skip = 0;
    int times = -1;
};

// Everything the engine's bookkeeping shares, read and changed only under Lock(). The log keeps
// calls and driver faults in the order they happened. Failures are keyed by the exact call name.
struct State {
    std::vector<LogEntry> log;
    std::map<std::string, Failure> failures;
    Settings settings;
};

State& S() {
    static auto* s = new State;  // never destroyed: drivers may call in during exit
    return *s;
}

}  // namespace

// Recursive, so a thread already holding it can call the other locked functions here again without
// deadlocking. Like S(), it is never destroyed.
std::recursive_mutex& Lock() {
    static auto* m = new std::recursive_mutex;
    return *m;
}

Settings& Config() { return S().settings; }

// Formats into a 512-byte buffer; longer text is cut by vsnprintf to 511 characters rather than
// failing.
std::string Fmt(const char* format, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

std::string RectText(const RECTL& r) { return Fmt("(%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom); }

// With skip 1 and times 2, a name's calls pass, fail, fail, then pass from then on. Every call is
// logged, so refused calls show in the log with failed set.
bool Enter(const char* call, const std::string& detail) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    LogEntry e{call, detail, false, false};
    auto it = S().failures.find(call);
    if (it != S().failures.end()) {
        Failure& f = it->second;
        if (f.skip > 0) {
            --f.skip;
        } else if (f.times != 0) {
            if (f.times > 0) --f.times;
            e.failed = true;
        }
    }
    S().log.push_back(e);
    return !e.failed;
}

// Logged as a fault entry, which CallNames and CallCount leave out and Faults returns.
bool Fault(const char* call, const std::string& what) {
    ReportFault(call, what);
    return false;
}

std::vector<LogEntry> CallLog() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    return S().log;
}

size_t CallLogSize() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    return S().log.size();
}

// A FIRST past the end is clamped to the log's size, giving an empty list rather than an
// out-of-range iterator.
std::vector<LogEntry> CallLogFrom(size_t first) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    const std::vector<LogEntry>& log = S().log;
    return std::vector<LogEntry>(log.begin() + std::ptrdiff_t(std::min(first, log.size())), log.end());
}

// Matches names that begin with PREFIX, so an empty prefix matches every call; fault entries are
// skipped.
std::vector<std::string> CallNames(const std::string& prefix) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    std::vector<std::string> names;
    for (const LogEntry& e : S().log)
        if (!e.fault && e.call.compare(0, prefix.size(), prefix) == 0) names.push_back(e.call);
    return names;
}

size_t CallCount(const std::string& call) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    size_t n = 0;
    for (const LogEntry& e : S().log)
        if (!e.fault && e.call == call) ++n;
    return n;
}

std::vector<LogEntry> Faults() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    std::vector<LogEntry> out;
    for (const LogEntry& e : S().log)
        if (e.fault) out.push_back(e);
    return out;
}

void ClearCallLog() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    S().log.clear();
}

void LogCall(const std::string& call, const std::string& detail) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    S().log.push_back(LogEntry{call, detail, false, false});
}

void ReportFault(const std::string& call, const std::string& what) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    S().log.push_back(LogEntry{call, what, true, false});
}

// Replaces any earlier failure set for this name; a negative skip counts as zero.
void FailCall(const std::string& call, int skip, int times) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    S().failures[call] = Failure{skip < 0 ? 0 : skip, times};
}

void SetBitmapLimit(size_t bytes) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    S().settings.bitmapLimit = bytes;
}

void SetPathAnswer(BOOL answer) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    S().settings.pathAnswer = answer;
}

// A null TIME goes back to the unfixed clock; the stored fields are then left as they were but not
// used as fixed.
void SetLocalTime(const ENG_TIME_FIELDS* time) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    S().settings.fixedTime = time != nullptr;
    if (time) S().settings.time = *time;
}

void SetCodePages(USHORT ansi, USHORT oem) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    S().settings.ansi = ansi;
    S().settings.oem = oem;
}

// Log, injected failures and every setting go back to their defaults together.
void ResetEngine() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    S().log.clear();
    S().failures.clear();
    S().settings = Settings{};
}

}  // namespace vx::engine
