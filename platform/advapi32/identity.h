// The identity the stand-in runs as: one configured account (config "user",
// administrator or not by config "admin") and the groups its tokens carry.
// Shared by the token calls, the access checks and the user-profile service.
#pragma once

#include <memory>
#include <vector>

#include "../include/advapi32.h"
#include "../machine/internal.h"

namespace vx::sec {

using SidBytes = std::vector<BYTE>;

struct TokenSid {
    SidBytes sid;
    DWORD attributes;
};

// S-1-5-21-<machine>-1001 for the configured account (the administrator
// switch changes its groups, not its SID).
SidBytes UserSid();
bool IsAdministrator();  // config "admin" != 0, read at each call
// Everyone, Administrators (only for an administrator), Users, Interactive,
// Authenticated Users: all mandatory and enabled.
std::vector<TokenSid> Groups();

// A token handle's object. Tokens are views of the configured identity; they
// differ in type, impersonation level and the access of their handle.
struct TokenObject : KObject {
    TOKEN_TYPE type = TokenPrimary;
    SECURITY_IMPERSONATION_LEVEL level = SecurityAnonymous;
    ACCESS_MASK access = 0;
};

// The token behind HANDLE with the access asked for; sets the last error and
// returns null when the handle is not a token or lacks the access.
std::shared_ptr<TokenObject> TokenFor(HANDLE h, ACCESS_MASK need);

// Whether SID is the token's user or one of its enabled groups.
bool TokenHasSid(const void* sid);

// SID helpers that never read past the declared sub-authority count.
bool SidValid(const void* sid);
DWORD SidLength(const void* sid);

}  // namespace vx::sec
