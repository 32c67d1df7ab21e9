// Tokens, impersonation, the configured identity and the user name.
//
// The process runs as the one configured account. OpenProcessToken gives a
// primary token; ImpersonateSelf gives the calling thread an impersonation
// token of the same account until RevertToSelf, and only then does
// OpenThreadToken find one (ERROR_NO_TOKEN otherwise). The groups of every
// token follow the configuration at the time they are asked for, so a test
// can switch the administrator answer with VxConfigSet("admin", ...).
#include <cstring>
#include <optional>

#include "identity.h"

namespace vx::sec {
namespace {

// The machine part of the account SIDs: fixed, so a SID stays the same
// across processes and runs.
const DWORD kMachineRids[3] = {1004336348u, 1177238915u, 682003330u};
constexpr DWORD kUserRid = 1001;

// The authority value goes into the last of the six big-endian authority bytes, so only
// authorities below 256 can be made. Each RID is copied in host byte order. For example, one RID
// gives a 12-byte SID.
SidBytes MakeSid(BYTE authority, std::initializer_list<DWORD> rids) {
    SidBytes s(8 + 4 * rids.size(), 0);
    s[0] = SID_REVISION;
    s[1] = static_cast<BYTE>(rids.size());
    s[7] = authority;
    size_t off = 8;
    for (DWORD r : rids) {
        std::memcpy(&s[off], &r, 4);
        off += 4;
    }
    return s;
}

// The impersonation level of the calling thread while it impersonates.
thread_local std::optional<SECURITY_IMPERSONATION_LEVEL> t_impersonation;

// These pseudo-handles are compared by value only and have no entry in the handle table.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// Generic rights and MAXIMUM_ALLOWED become token rights; anything outside the token rights,
// except ACCESS_SYSTEM_SECURITY, is dropped.
ACCESS_MASK MapTokenAccess(ACCESS_MASK a) {
    if (a & GENERIC_READ) a |= TOKEN_READ;
    if (a & GENERIC_WRITE) a |= TOKEN_WRITE;
    if (a & GENERIC_EXECUTE) a |= TOKEN_EXECUTE;
    if (a & (GENERIC_ALL | MAXIMUM_ALLOWED)) a |= TOKEN_ALL_ACCESS;
    return a & (TOKEN_ALL_ACCESS | ACCESS_SYSTEM_SECURITY);
}

// A token stores only its type, level and granted access; its SIDs are computed from the
// configuration each time they are queried.
HANDLE NewToken(TOKEN_TYPE type, SECURITY_IMPERSONATION_LEVEL level, ACCESS_MASK access) {
    auto t = std::make_shared<TokenObject>();
    t->type = type;
    t->level = level;
    t->access = access;
    return NewHandle(std::move(t));
}

}  // namespace

SidBytes UserSid() {
    // The user SID is built fresh on each call from fixed values, so it comes out the same in
    // every process and every run.
    return MakeSid(5, {SECURITY_NT_NON_UNIQUE, kMachineRids[0], kMachineRids[1], kMachineRids[2], kUserRid});
}

bool IsAdministrator() { return ConfigNumber("admin") != 0; }

// The order is Everyone, then Administrators when "admin" is set, then Users, Interactive and
// Authenticated Users, and each group is enabled. GetTokenInformation returns them in this order.
std::vector<TokenSid> Groups() {
    const DWORD kOn = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
    std::vector<TokenSid> g;
    g.push_back({MakeSid(1, {SECURITY_WORLD_RID}), kOn});
    if (IsAdministrator())
        g.push_back({MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}), kOn | SE_GROUP_OWNER});
    g.push_back({MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}), kOn});
    g.push_back({MakeSid(5, {SECURITY_INTERACTIVE_RID}), kOn});
    g.push_back({MakeSid(5, {SECURITY_AUTHENTICATED_USER_RID}), kOn});
    return g;
}

// Both failures set the last error here, so callers just return FALSE.
std::shared_ptr<TokenObject> TokenFor(HANDLE h, ACCESS_MASK need) {
    auto t = Lookup<TokenObject>(h);
    if (!t) {
        SetError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if ((t->access & need) != need) {
        SetError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return t;
}

bool SidValid(const void* sid) {
    if (!sid) return false;
    const BYTE* p = static_cast<const BYTE*>(sid);
    // Only the revision and the sub-authority count are checked, not the buffer length.
    return p[0] == SID_REVISION && p[1] <= SID_MAX_SUB_AUTHORITIES;
}

// A null SID counts as length 0, so callers can add the lengths of optional parts without testing
// them first.
DWORD SidLength(const void* sid) { return sid ? 8 + 4 * static_cast<const BYTE*>(sid)[1] : 0; }

bool TokenHasSid(const void* sid) {
    if (!SidValid(sid)) return false;
    const DWORD len = SidLength(sid);
    SidBytes user = UserSid();
    if (user.size() == len && std::memcmp(user.data(), sid, len) == 0) return true;
    // Only enabled groups count; every group built by Groups is enabled.
    for (const auto& g : Groups())
        if ((g.attributes & SE_GROUP_ENABLED) && g.sid.size() == len && std::memcmp(g.sid.data(), sid, len) == 0)
            return true;
    return false;
}

}  // namespace vx::sec

using namespace vx::sec;

WINBASEAPI HANDLE WINAPI GetCurrentProcess(void) { return kCurrentProcess; }
WINBASEAPI HANDLE WINAPI GetCurrentThread(void) { return kCurrentThread; }

WINBASEAPI BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
    if (!TokenHandle) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (ProcessHandle != kCurrentProcess) {
        vx::SetError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *TokenHandle = NewToken(TokenPrimary, SecurityAnonymous, MapTokenAccess(DesiredAccess));
    return TRUE;
}

// The BOOL OpenAsSelf argument is ignored.
WINBASEAPI BOOL WINAPI OpenThreadToken(HANDLE ThreadHandle, DWORD DesiredAccess, BOOL, PHANDLE TokenHandle) {
    if (!TokenHandle) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (ThreadHandle != kCurrentThread) {
        vx::SetError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!t_impersonation) {
        vx::SetError(ERROR_NO_TOKEN);
        return FALSE;
    }
    // A thread impersonating at the anonymous level cannot open its token, matching
    // ImpersonateSelf(SecurityAnonymous).
    if (*t_impersonation == SecurityAnonymous) {
        vx::SetError(ERROR_CANT_OPEN_ANONYMOUS);
        return FALSE;
    }
    *TokenHandle = NewToken(TokenImpersonation, *t_impersonation, MapTokenAccess(DesiredAccess));
    return TRUE;
}

WINBASEAPI BOOL WINAPI ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL ImpersonationLevel) {
    if (ImpersonationLevel < SecurityAnonymous || ImpersonationLevel > SecurityDelegation) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t_impersonation = ImpersonationLevel;
    return TRUE;
}

WINBASEAPI BOOL WINAPI RevertToSelf(void) {
    t_impersonation.reset();
    return TRUE;
}

// A null Thread pointer means the calling thread, and a null Token ends impersonation.
WINBASEAPI BOOL WINAPI SetThreadToken(PHANDLE Thread, HANDLE Token) {
    if (Thread && *Thread != kCurrentThread) {
        vx::SetError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!Token) return RevertToSelf();
    auto t = TokenFor(Token, TOKEN_IMPERSONATE);
    if (!t) return FALSE;
    if (t->type != TokenImpersonation) {
        vx::SetError(ERROR_BAD_TOKEN_TYPE);
        return FALSE;
    }
    // Only the token's level is taken over; the identity is the same configured account either
    // way.
    t_impersonation = t->level;
    return TRUE;
}

WINBASEAPI BOOL WINAPI DuplicateToken(HANDLE ExistingTokenHandle, SECURITY_IMPERSONATION_LEVEL ImpersonationLevel,
                                      PHANDLE DuplicateTokenHandle) {
    if (!DuplicateTokenHandle || ImpersonationLevel < SecurityAnonymous || ImpersonationLevel > SecurityDelegation) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto t = TokenFor(ExistingTokenHandle, TOKEN_DUPLICATE);
    if (!t) return FALSE;
    // An impersonation token cannot be raised above its own level.
    if (t->type == TokenImpersonation && ImpersonationLevel > t->level) {
        vx::SetError(ERROR_BAD_IMPERSONATION_LEVEL);
        return FALSE;
    }
    *DuplicateTokenHandle = NewToken(TokenImpersonation, ImpersonationLevel, TOKEN_IMPERSONATE | TOKEN_QUERY);
    return TRUE;
}

namespace {

// Writes a pointer into a caller's buffer that may not be aligned.
void PutPointer(BYTE* at, const void* p) { std::memcpy(at, &p, sizeof p); }

// Lays out SID_AND_ATTRIBUTES records at OUT followed by the SIDs themselves.
void PutSidList(BYTE* base, size_t recordsAt, const std::vector<TokenSid>& list, size_t sidsAt) {
    // Each record points into the same caller buffer at the SID bytes copied there, so the buffer
    // must not be moved after the call.
    for (size_t i = 0; i < list.size(); ++i) {
        BYTE* rec = base + recordsAt + i * sizeof(SID_AND_ATTRIBUTES);
        std::memset(rec, 0, sizeof(SID_AND_ATTRIBUTES));
        std::memcpy(base + sidsAt, list[i].sid.data(), list[i].sid.size());
        PutPointer(rec, base + sidsAt);
        std::memcpy(rec + offsetof(SID_AND_ATTRIBUTES, Attributes), &list[i].attributes, 4);
        sidsAt += list[i].sid.size();
    }
}

}  // namespace

WINBASEAPI BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                           LPVOID TokenInformation, DWORD TokenInformationLength,
                                           PDWORD ReturnLength) {
    auto t = TokenFor(TokenHandle, TOKEN_QUERY);
    if (!t) return FALSE;
    std::vector<TokenSid> list;
    size_t recordsAt = 0;
    std::vector<BYTE> out;
    bool fixedSize = false;
    switch (TokenInformationClass) {
        case TokenUser:
        case TokenOwner:
            // TOKEN_USER: one SID_AND_ATTRIBUTES; TOKEN_OWNER: one SID pointer.
            list.push_back({UserSid(), 0});
            // TokenUser sizes one SID_AND_ATTRIBUTES record with no attributes; TokenOwner sizes a
            // single pointer.
            if (TokenInformationClass == TokenUser) {
                out.resize(sizeof(TOKEN_USER));
            } else {
                out.resize(sizeof(PSID));
            }
            break;
        case TokenGroups:
            list = Groups();
            recordsAt = offsetof(TOKEN_GROUPS, Groups);
            // On a 64-bit build, with four groups, there are 8 + 4 × 16 = 72 bytes of records,
            // plus 12 + 16 + 12 + 12 = 52 bytes of SIDs, for 124 in all.
            out.resize(recordsAt + list.size() * sizeof(SID_AND_ATTRIBUTES));
            {
                DWORD n = static_cast<DWORD>(list.size());
                std::memcpy(out.data(), &n, 4);
            }
            break;
        case TokenType: {
            DWORD v = static_cast<DWORD>(t->type);
            out.resize(4);
            std::memcpy(out.data(), &v, 4);
            fixedSize = true;
            break;
        }
        case TokenImpersonationLevel: {
            if (t->type != TokenImpersonation) {
                vx::SetError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            DWORD v = static_cast<DWORD>(t->level);
            out.resize(4);
            std::memcpy(out.data(), &v, 4);
            fixedSize = true;
            break;
        }
        case TokenElevation: {
            // 1 when config "admin" is set, otherwise 0, whatever the token's type.
            DWORD v = IsAdministrator() ? 1 : 0;
            out.resize(4);
            std::memcpy(out.data(), &v, 4);
            fixedSize = true;
            break;
        }
        default:
            vx::SetError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
    size_t sidBytes = 0;
    for (const auto& s : list) sidBytes += s.sid.size();
    // The SID bytes follow the fixed part. For example, TokenUser on a 64-bit build needs 16 bytes
    // plus the 28-byte user SID, which is 44.
    const size_t need = out.size() + sidBytes;
    if (ReturnLength) *ReturnLength = static_cast<DWORD>(need);
    if (!TokenInformation || TokenInformationLength < need) {
        // A buffer that is too small for a fixed-size class gives ERROR_BAD_LENGTH; for a class
        // sized by its SIDs it gives ERROR_INSUFFICIENT_BUFFER.
        vx::SetError(fixedSize ? ERROR_BAD_LENGTH : ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    BYTE* base = static_cast<BYTE*>(TokenInformation);
    const size_t head = out.size();
    std::memcpy(base, out.data(), head);
    if (TokenInformationClass == TokenOwner) {
        std::memcpy(base + head, list[0].sid.data(), list[0].sid.size());
        // TOKEN_OWNER's single field is set to point at the SID copied just after it.
        PutPointer(base, base + head);
    } else if (!list.empty()) {
        PutSidList(base, recordsAt, list, head);
    }
    return TRUE;
}

WINBASEAPI BOOL WINAPI CheckTokenMembership(HANDLE TokenHandle, PSID SidToCheck, PBOOL IsMember) {
    if (!IsMember || !SidToCheck) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A given token is checked only for its rights and type; membership is always answered from
    // the configured identity.
    if (TokenHandle) {
        auto t = TokenFor(TokenHandle, TOKEN_QUERY);
        if (!t) return FALSE;
        if (t->type != TokenImpersonation) {
            vx::SetError(ERROR_NO_IMPERSONATION_TOKEN);
            return FALSE;
        }
    }
    // Without a token: the thread's impersonation token, or a copy of the
    // process token; both carry the configured identity.
    if (!SidValid(SidToCheck)) {
        vx::SetError(ERROR_INVALID_SID);
        return FALSE;
    }
    *IsMember = TokenHasSid(SidToCheck) ? TRUE : FALSE;
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer) {
    if (!pcbBuffer) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string name = vx::FromUtf8(vx::ConfigValue("user"));
    // The count includes the terminating null, so a five-character name needs 6, and on success
    // the count written back also includes it.
    const DWORD need = static_cast<DWORD>(name.size() + 1);
    if (!lpBuffer || *pcbBuffer < need) {
        *pcbBuffer = need;
        vx::SetError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(lpBuffer, name.c_str(), need * sizeof(WCHAR));
    *pcbBuffer = need;
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer) {
    if (!pcbBuffer) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The configured name is UTF-8; it is turned into UTF-16 and then into the ANSI encoding, so
    // the count here is in bytes.
    std::string name = vx::WideToAnsi(vx::FromUtf8(vx::ConfigValue("user")));
    const DWORD need = static_cast<DWORD>(name.size() + 1);
    if (!lpBuffer || *pcbBuffer < need) {
        *pcbBuffer = need;
        vx::SetError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(lpBuffer, name.c_str(), need);
    *pcbBuffer = need;
    return TRUE;
}
