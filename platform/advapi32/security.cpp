// Security identifiers, access-control lists, security descriptors and the
// access check, on the documented record layouts.
//
// Access-check model. The caller's token stands for the configured account:
// its user SID plus the groups Everyone, Users, Interactive, Authenticated
// Users and, when config "admin" is 1, Administrators. AccessCheck walks the
// descriptor's DACL in order: an access-allowed ACE whose SID is one of
// those grants its (generically mapped) rights that no earlier deny took
// away; an access-denied ACE refuses its rights that no earlier allow gave.
// Inherit-only ACEs and other ACE types do not count. A descriptor without
// a DACL, or with a null DACL, grants everything asked. The owner is granted
// READ_CONTROL and WRITE_DAC implicitly. So an administrator is granted what
// the DACL allows Administrators (or anyone), and any other account only
// what it allows Everyone, Users, Interactive, Authenticated Users or the
// account itself. No privilege is ever used: the privilege set comes back
// empty and ACCESS_SYSTEM_SECURITY is never granted.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "identity.h"

using vx::sec::SidLength;
using vx::sec::SidValid;

namespace {

// Sets the thread's last error and returns FALSE, so a failing check can be written as one return
// statement.
BOOL Fail(DWORD err) {
    vx::SetError(err);
    return FALSE;
}

// ---- ACL walking ----------------------------------------------------------------

WORD ReadWord(const BYTE* p) {
    // Copies through memcpy because the fields sit inside caller buffers that need not be aligned;
    // the value is read in host byte order, like the record layouts themselves.
    WORD v;
    std::memcpy(&v, p, 2);
    return v;
}
DWORD ReadDword(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}
// Writes in host byte order without assuming alignment, mirroring ReadWord and ReadDword.
void WriteWord(BYTE* p, WORD v) { std::memcpy(p, &v, 2); }
void WriteDword(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

// Byte offset where the ACEs of a valid ACL end; 0 when the ACL is malformed
// (a bad revision, a size below the header, or ACEs that run past AclSize).
size_t AclEnd(const ACL* acl) {
    if (!acl) return 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(acl);
    // Both revisions accepted elsewhere in this file are allowed; any other value makes the whole
    // ACL invalid.
    if (acl->AclRevision < ACL_REVISION || acl->AclRevision > ACL_REVISION_DS) return 0;
    const size_t size = acl->AclSize;
    if (size < sizeof(ACL)) return 0;
    size_t off = sizeof(ACL);
    // Each ACE header keeps its total size at offset 2. For example, with AclSize 28 and one
    // 20-byte ACE, the walk goes from offset 8 to 28, and 28 is returned.
    for (WORD i = 0; i < acl->AceCount; ++i) {
        if (off + sizeof(ACE_HEADER) > size) return 0;
        WORD aceSize = ReadWord(p + off + 2);
        // A size below the header would make the walk stop advancing or read a header fragment, so
        // such an ACE rejects the ACL.
        if (aceSize < sizeof(ACE_HEADER) || off + aceSize > size) return 0;
        off += aceSize;
    }
    return off;
}

// Offset of ACE number INDEX (or the end when INDEX >= AceCount).
size_t AceOffset(const ACL* acl, DWORD index) {
    // Does no range checks of its own; every caller runs AclEnd first, so the sizes it follows are
    // known to stay within AclSize.
    const BYTE* p = reinterpret_cast<const BYTE*>(acl);
    size_t off = sizeof(ACL);
    for (DWORD i = 0; i < acl->AceCount && i < index; ++i) off += ReadWord(p + off + 2);
    return off;
}

// Appends one access-allowed or access-denied ACE after the last existing ACE; the ACL must
// already be valid, and nothing is changed on failure.
BOOL AddAccessAce(PACL pAcl, DWORD rev, BYTE type, DWORD flags, DWORD mask, PSID sid) {
    const size_t end = AclEnd(pAcl);
    if (!end) return Fail(ERROR_INVALID_ACL);
    if (rev < ACL_REVISION || rev > ACL_REVISION_DS) return Fail(ERROR_REVISION_MISMATCH);
    if (!SidValid(sid)) return Fail(ERROR_INVALID_SID);
    if (flags & ~0xDFu) return Fail(ERROR_INVALID_FLAGS);
    // Four header bytes plus the four-byte mask come before the SID. For example, a SID with 2
    // sub-authorities (16 bytes) gives a 24-byte ACE.
    const size_t aceSize = 8 + SidLength(sid);
    // The space comes from the ACL's own AclSize, as set by InitializeAcl, and not from any larger
    // buffer around it.
    if (end + aceSize > pAcl->AclSize) return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
    BYTE* ace = reinterpret_cast<BYTE*>(pAcl) + end;
    ace[0] = type;
    ace[1] = static_cast<BYTE>(flags);
    WriteWord(ace + 2, static_cast<WORD>(aceSize));
    WriteDword(ace + 4, mask);
    std::memcpy(ace + 8, sid, SidLength(sid));
    pAcl->AceCount++;
    // The ACL revision is only ever raised to match the newest ACE revision added, never lowered.
    if (rev > pAcl->AclRevision) pAcl->AclRevision = static_cast<BYTE>(rev);
    return TRUE;
}

// ---- descriptor parts -------------------------------------------------------------

struct SdParts {
    // The pointers refer into the caller's descriptor, not to copies, so they stay valid only as
    // long as that memory does.
    WORD control = 0;
    PSID owner = nullptr;
    PSID group = nullptr;
    PACL sacl = nullptr;
    PACL dacl = nullptr;
};

// Reads the parts of an absolute or self-relative descriptor.
bool ReadSd(PSECURITY_DESCRIPTOR sd, SdParts& out) {
    // Only the revision byte is checked here; IsValidSecurityDescriptor is the caller that checks
    // the parts themselves.
    if (!sd) return false;
    const BYTE* p = static_cast<const BYTE*>(sd);
    if (p[0] != SECURITY_DESCRIPTOR_REVISION) return false;
    out.control = ReadWord(p + 2);
    // In the self-relative form each part is a byte offset from the descriptor's start, and an
    // offset of 0 means the part is absent.
    if (out.control & SE_SELF_RELATIVE) {
        auto at = [&](size_t field) -> BYTE* {
            DWORD off = ReadDword(p + field);
            return off ? const_cast<BYTE*>(p) + off : nullptr;
        };
        out.owner = at(offsetof(SECURITY_DESCRIPTOR_RELATIVE, Owner));
        out.group = at(offsetof(SECURITY_DESCRIPTOR_RELATIVE, Group));
        out.sacl = reinterpret_cast<PACL>(at(offsetof(SECURITY_DESCRIPTOR_RELATIVE, Sacl)));
        out.dacl = reinterpret_cast<PACL>(at(offsetof(SECURITY_DESCRIPTOR_RELATIVE, Dacl)));
    } else {
        const auto* a = static_cast<const SECURITY_DESCRIPTOR*>(sd);
        out.owner = a->Owner;
        out.group = a->Group;
        out.sacl = a->Sacl;
        out.dacl = a->Dacl;
    }
    // A stored DACL or SACL pointer counts only when its present flag is set; without the flag it
    // reads as no DACL, which AccessCheck treats as granting everything.
    if (!(out.control & SE_DACL_PRESENT)) out.dacl = nullptr;
    if (!(out.control & SE_SACL_PRESENT)) out.sacl = nullptr;
    return true;
}

// The absolute descriptor a Set* call may change; sets the error otherwise.
SECURITY_DESCRIPTOR* WritableSd(PSECURITY_DESCRIPTOR sd) {
    // Only the absolute form can be changed, because the setters store the caller's pointers
    // directly in its fields.
    if (!sd) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* a = static_cast<SECURITY_DESCRIPTOR*>(sd);
    if (a->Revision != SECURITY_DESCRIPTOR_REVISION) {
        vx::SetError(ERROR_UNKNOWN_REVISION);
        return nullptr;
    }
    if (a->Control & SE_SELF_RELATIVE) {
        vx::SetError(ERROR_INVALID_SECURITY_DESCR);
        return nullptr;
    }
    return a;
}

}  // namespace

// ============================================================================
// SIDs
// ============================================================================

WINBASEAPI BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority,
                                                BYTE nSubAuthorityCount, DWORD s0, DWORD s1, DWORD s2, DWORD s3,
                                                DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* pSid) {
    // The SID is allocated with calloc and must be released with FreeSid. Its length is 8 header
    // bytes plus 4 per sub-authority, so 2 sub-authorities give 16 bytes.
    if (!pIdentifierAuthority || !pSid || nSubAuthorityCount > 8) return Fail(ERROR_INVALID_PARAMETER);
    const DWORD subs[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
    const size_t len = 8 + 4 * static_cast<size_t>(nSubAuthorityCount);
    BYTE* sid = static_cast<BYTE*>(std::calloc(1, len));
    if (!sid) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    sid[0] = SID_REVISION;
    sid[1] = nSubAuthorityCount;
    std::memcpy(sid + 2, pIdentifierAuthority->Value, 6);
    // Only the first nSubAuthorityCount of the eight values are stored; the rest are ignored.
    std::memcpy(sid + 8, subs, 4 * static_cast<size_t>(nSubAuthorityCount));
    *pSid = sid;
    return TRUE;
}

WINBASEAPI PVOID WINAPI FreeSid(PSID pSid) {
    // Goes with the calloc in AllocateAndInitializeSid; a null pointer is accepted because free
    // ignores it.
    std::free(pSid);
    return nullptr;
}

// Writes only the 8-byte header; the caller fills in the sub-authorities through
// GetSidSubAuthority and must supply a buffer of GetSidLengthRequired bytes.
WINBASEAPI BOOL WINAPI InitializeSid(PSID Sid, PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority,
                                     BYTE nSubAuthorityCount) {
    if (!Sid || !pIdentifierAuthority || nSubAuthorityCount > SID_MAX_SUB_AUTHORITIES)
        return Fail(ERROR_INVALID_PARAMETER);
    BYTE* p = static_cast<BYTE*>(Sid);
    p[0] = SID_REVISION;
    p[1] = nSubAuthorityCount;
    std::memcpy(p + 2, pIdentifierAuthority->Value, 6);
    return TRUE;
}

// For example, 5 sub-authorities need 8 + 20 = 28 bytes.
WINBASEAPI DWORD WINAPI GetSidLengthRequired(UCHAR nSubAuthorityCount) { return 8 + 4 * DWORD(nSubAuthorityCount); }

WINBASEAPI DWORD WINAPI GetLengthSid(PSID pSid) { return SidLength(pSid); }

WINBASEAPI BOOL WINAPI IsValidSid(PSID pSid) { return SidValid(pSid) ? TRUE : FALSE; }

WINBASEAPI BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2) {
    if (!SidValid(pSid1) || !SidValid(pSid2)) return Fail(ERROR_INVALID_SID);
    const DWORD len = SidLength(pSid1);
    if (len == SidLength(pSid2) && std::memcmp(pSid1, pSid2, len) == 0) return TRUE;
    // Clearing the error lets a caller tell SIDs that differ apart from invalid input, since both
    // return FALSE.
    vx::SetError(ERROR_SUCCESS);
    return FALSE;
}

// memmove is used, so the source and destination may overlap.
WINBASEAPI BOOL WINAPI CopySid(DWORD nDestinationSidLength, PSID pDestinationSid, PSID pSourceSid) {
    if (!SidValid(pSourceSid)) return Fail(ERROR_INVALID_SID);
    const DWORD len = SidLength(pSourceSid);
    if (!pDestinationSid || nDestinationSidLength < len) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memmove(pDestinationSid, pSourceSid, len);
    return TRUE;
}

// Pure address arithmetic with no checks: sub-authority n lies at byte 8 + 4n, so n = 2 gives byte
// 16.
WINBASEAPI PDWORD WINAPI GetSidSubAuthority(PSID pSid, DWORD nSubAuthority) {
    vx::SetError(ERROR_SUCCESS);
    return reinterpret_cast<PDWORD>(static_cast<BYTE*>(pSid) + 8 + 4 * static_cast<size_t>(nSubAuthority));
}

WINBASEAPI PUCHAR WINAPI GetSidSubAuthorityCount(PSID pSid) {
    vx::SetError(ERROR_SUCCESS);
    return static_cast<PUCHAR>(pSid) + 1;
}

WINBASEAPI PSID_IDENTIFIER_AUTHORITY WINAPI GetSidIdentifierAuthority(PSID pSid) {
    vx::SetError(ERROR_SUCCESS);
    return reinterpret_cast<PSID_IDENTIFIER_AUTHORITY>(static_cast<BYTE*>(pSid) + 2);
}

// ============================================================================
// ACLs
// ============================================================================

WINBASEAPI BOOL WINAPI InitializeAcl(PACL pAcl, DWORD nAclLength, DWORD dwAclRevision) {
    if (!pAcl) return Fail(ERROR_INVALID_PARAMETER);
    // The length may be larger than the caller's buffer and is not checked against it; it is
    // limited to 0xFFFF because AclSize is a WORD.
    if (nAclLength < sizeof(ACL)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (nAclLength > 0xFFFF || dwAclRevision < ACL_REVISION || dwAclRevision > ACL_REVISION_DS)
        return Fail(ERROR_INVALID_PARAMETER);
    pAcl->AclRevision = static_cast<BYTE>(dwAclRevision);
    pAcl->Sbz1 = 0;
    // For example, a length of 1027 is stored as 1024.
    pAcl->AclSize = static_cast<WORD>(nAclLength & ~3u);  // ACEs stay DWORD-aligned
    pAcl->AceCount = 0;
    pAcl->Sbz2 = 0;
    return TRUE;
}

// Valid means that AclEnd finds every ACE inside AclSize; a null ACL is invalid.
WINBASEAPI BOOL WINAPI IsValidAcl(PACL pAcl) { return AclEnd(pAcl) ? TRUE : FALSE; }

WINBASEAPI BOOL WINAPI AddAccessAllowedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid) {
    return AddAccessAce(pAcl, dwAceRevision, ACCESS_ALLOWED_ACE_TYPE, 0, AccessMask, pSid);
}

WINBASEAPI BOOL WINAPI AddAccessAllowedAceEx(PACL pAcl, DWORD dwAceRevision, DWORD AceFlags, DWORD AccessMask,
                                             PSID pSid) {
    return AddAccessAce(pAcl, dwAceRevision, ACCESS_ALLOWED_ACE_TYPE, AceFlags, AccessMask, pSid);
}

WINBASEAPI BOOL WINAPI AddAccessDeniedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid) {
    return AddAccessAce(pAcl, dwAceRevision, ACCESS_DENIED_ACE_TYPE, 0, AccessMask, pSid);
}

WINBASEAPI BOOL WINAPI AddAccessDeniedAceEx(PACL pAcl, DWORD dwAceRevision, DWORD AceFlags, DWORD AccessMask,
                                            PSID pSid) {
    return AddAccessAce(pAcl, dwAceRevision, ACCESS_DENIED_ACE_TYPE, AceFlags, AccessMask, pSid);
}

// Inserts a run of ready-made ACEs before ACE number dwStartingAceIndex. An index at or past
// AceCount appends the run at the end.
WINBASEAPI BOOL WINAPI AddAce(PACL pAcl, DWORD dwAceRevision, DWORD dwStartingAceIndex, LPVOID pAceList,
                              DWORD nAceListLength) {
    const size_t end = AclEnd(pAcl);
    if (!end) return Fail(ERROR_INVALID_ACL);
    if (dwAceRevision < ACL_REVISION || dwAceRevision > ACL_REVISION_DS) return Fail(ERROR_REVISION_MISMATCH);
    if (!pAceList && nAceListLength) return Fail(ERROR_INVALID_PARAMETER);
    // Count the ACEs of the list; it must consist of whole ACEs.
    const BYTE* list = static_cast<const BYTE*>(pAceList);
    size_t off = 0;
    DWORD count = 0;
    while (off < nAceListLength) {
        // The list is walked like an ACL body so that only whole ACEs are counted; a trailing
        // fragment rejects the call before anything is written.
        if (off + sizeof(ACE_HEADER) > nAceListLength) return Fail(ERROR_INVALID_PARAMETER);
        WORD aceSize = ReadWord(list + off + 2);
        if (aceSize < sizeof(ACE_HEADER) || off + aceSize > nAceListLength) return Fail(ERROR_INVALID_PARAMETER);
        off += aceSize;
        ++count;
    }
    if (end + nAceListLength > pAcl->AclSize) return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
    // AceCount is a WORD, so a total above 0xFFFF is refused rather than wrapped.
    if (pAcl->AceCount + count > 0xFFFF) return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
    BYTE* p = reinterpret_cast<BYTE*>(pAcl);
    const size_t at = AceOffset(pAcl, dwStartingAceIndex);
    // Moves the tail of existing ACEs up to open a gap. For example, inserting 20 bytes at offset
    // 8 of an ACL ending at 28 moves bytes 8 to 28 up to 28 to 48.
    std::memmove(p + at + nAceListLength, p + at, end - at);
    if (nAceListLength) std::memcpy(p + at, list, nAceListLength);
    pAcl->AceCount = static_cast<WORD>(pAcl->AceCount + count);
    if (dwAceRevision > pAcl->AclRevision) pAcl->AclRevision = static_cast<BYTE>(dwAceRevision);
    return TRUE;
}

// The pointer returned points into the ACL itself, so it stays valid only while the ACL is not
// changed or freed.
WINBASEAPI BOOL WINAPI GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce) {
    if (!AclEnd(pAcl)) return Fail(ERROR_INVALID_ACL);
    if (!pAce || dwAceIndex >= pAcl->AceCount) return Fail(ERROR_INVALID_PARAMETER);
    *pAce = reinterpret_cast<BYTE*>(pAcl) + AceOffset(pAcl, dwAceIndex);
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetAclInformation(PACL pAcl, LPVOID pAclInformation, DWORD nAclInformationLength,
                                         ACL_INFORMATION_CLASS dwAclInformationClass) {
    const size_t end = AclEnd(pAcl);
    if (!end) return Fail(ERROR_INVALID_ACL);
    if (!pAclInformation) return Fail(ERROR_INVALID_PARAMETER);
    if (dwAclInformationClass == AclRevisionInformation) {
        if (nAclInformationLength < sizeof(ACL_REVISION_INFORMATION)) return Fail(ERROR_INSUFFICIENT_BUFFER);
        ACL_REVISION_INFORMATION info{pAcl->AclRevision};
        std::memcpy(pAclInformation, &info, sizeof info);
        return TRUE;
    }
    if (dwAclInformationClass == AclSizeInformation) {
        if (nAclInformationLength < sizeof(ACL_SIZE_INFORMATION)) return Fail(ERROR_INSUFFICIENT_BUFFER);
        // In-use bytes are the header plus the ACEs; free bytes are the rest of AclSize. For
        // example, a 1024-byte ACL with ACEs ending at 28 reports 28 in use and 996 free.
        ACL_SIZE_INFORMATION info{pAcl->AceCount, static_cast<DWORD>(end), static_cast<DWORD>(pAcl->AclSize - end)};
        std::memcpy(pAclInformation, &info, sizeof info);
        return TRUE;
    }
    return Fail(ERROR_INVALID_PARAMETER);
}

// ============================================================================
// Security descriptors
// ============================================================================

WINBASEAPI BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision) {
    if (!pSecurityDescriptor) return Fail(ERROR_INVALID_PARAMETER);
    if (dwRevision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
    // Zeroing leaves the descriptor with no owner, group, SACL or DACL; without a DACL,
    // AccessCheck grants everything asked.
    std::memset(pSecurityDescriptor, 0, sizeof(SECURITY_DESCRIPTOR));
    static_cast<SECURITY_DESCRIPTOR*>(pSecurityDescriptor)->Revision = SECURITY_DESCRIPTOR_REVISION;
    return TRUE;
}

WINBASEAPI BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor) {
    SdParts parts;
    if (!ReadSd(pSecurityDescriptor, parts)) return Fail(ERROR_INVALID_SECURITY_DESCR);
    // Each part is checked only if it is present; a descriptor with no parts at all is valid.
    if ((parts.owner && !SidValid(parts.owner)) || (parts.group && !SidValid(parts.group)) ||
        (parts.dacl && !AclEnd(parts.dacl)) || (parts.sacl && !AclEnd(parts.sacl)))
        return Fail(ERROR_INVALID_SECURITY_DESCR);
    return TRUE;
}

WINBASEAPI DWORD WINAPI GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR pSecurityDescriptor) {
    SdParts parts;
    if (!ReadSd(pSecurityDescriptor, parts)) return 0;
    // Adds the header size of the descriptor's own form to the sizes of the parts; SidLength
    // yields 0 for a missing owner or group.
    DWORD len = (parts.control & SE_SELF_RELATIVE) ? sizeof(SECURITY_DESCRIPTOR_RELATIVE) : sizeof(SECURITY_DESCRIPTOR);
    len += SidLength(parts.owner) + SidLength(parts.group);
    if (parts.dacl) len += parts.dacl->AclSize;
    if (parts.sacl) len += parts.sacl->AclSize;
    return len;
}

WINBASEAPI BOOL WINAPI GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR pSecurityDescriptor,
                                                    PSECURITY_DESCRIPTOR_CONTROL pControl, LPDWORD lpdwRevision) {
    if (!pSecurityDescriptor || !pControl || !lpdwRevision) return Fail(ERROR_INVALID_PARAMETER);
    const BYTE* p = static_cast<const BYTE*>(pSecurityDescriptor);
    *lpdwRevision = p[0];
    if (p[0] != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
    *pControl = ReadWord(p + 2);
    return TRUE;
}

WINBASEAPI BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent,
                                                 PACL pDacl, BOOL bDaclDefaulted) {
    SECURITY_DESCRIPTOR* sd = WritableSd(pSecurityDescriptor);
    if (!sd) return FALSE;
    if (!bDaclPresent) {
        // Taking the DACL away also clears its defaulted flag.
        sd->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
        sd->Dacl = nullptr;
        return TRUE;
    }
    sd->Control |= SE_DACL_PRESENT;
    // The ACL is stored by pointer, so the caller must keep it alive as long as the descriptor is
    // used.
    sd->Dacl = pDacl;  // null: a null DACL, which grants everyone everything
    if (bDaclDefaulted)
        sd->Control |= SE_DACL_DEFAULTED;
    else
        sd->Control &= static_cast<WORD>(~SE_DACL_DEFAULTED);
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, LPBOOL lpbDaclPresent,
                                                 PACL* pDacl, LPBOOL lpbDaclDefaulted) {
    SdParts parts;
    if (!lpbDaclPresent || !pDacl || !lpbDaclDefaulted) return Fail(ERROR_INVALID_PARAMETER);
    if (!ReadSd(pSecurityDescriptor, parts)) return Fail(ERROR_UNKNOWN_REVISION);
    *lpbDaclPresent = (parts.control & SE_DACL_PRESENT) ? TRUE : FALSE;
    // When no DACL is present, *pDacl and *lpbDaclDefaulted are left as the caller set them.
    if (*lpbDaclPresent) {
        *pDacl = parts.dacl;
        *lpbDaclDefaulted = (parts.control & SE_DACL_DEFAULTED) ? TRUE : FALSE;
    }
    return TRUE;
}

WINBASEAPI BOOL WINAPI SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID pOwner,
                                                  BOOL bOwnerDefaulted) {
    SECURITY_DESCRIPTOR* sd = WritableSd(pSecurityDescriptor);
    if (!sd) return FALSE;
    // The SID is stored by pointer, and a null pointer removes the owner.
    sd->Owner = pOwner;
    if (bOwnerDefaulted)
        sd->Control |= SE_OWNER_DEFAULTED;
    else
        sd->Control &= static_cast<WORD>(~SE_OWNER_DEFAULTED);
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID* pOwner,
                                                  LPBOOL lpbOwnerDefaulted) {
    SdParts parts;
    if (!pOwner || !lpbOwnerDefaulted) return Fail(ERROR_INVALID_PARAMETER);
    if (!ReadSd(pSecurityDescriptor, parts)) return Fail(ERROR_UNKNOWN_REVISION);
    *pOwner = parts.owner;
    *lpbOwnerDefaulted = (parts.control & SE_OWNER_DEFAULTED) ? TRUE : FALSE;
    return TRUE;
}

WINBASEAPI BOOL WINAPI SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID pGroup,
                                                  BOOL bGroupDefaulted) {
    SECURITY_DESCRIPTOR* sd = WritableSd(pSecurityDescriptor);
    if (!sd) return FALSE;
    // The SID is stored by pointer, like the owner in SetSecurityDescriptorOwner.
    sd->Group = pGroup;
    if (bGroupDefaulted)
        sd->Control |= SE_GROUP_DEFAULTED;
    else
        sd->Control &= static_cast<WORD>(~SE_GROUP_DEFAULTED);
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID* pGroup,
                                                  LPBOOL lpbGroupDefaulted) {
    SdParts parts;
    if (!pGroup || !lpbGroupDefaulted) return Fail(ERROR_INVALID_PARAMETER);
    if (!ReadSd(pSecurityDescriptor, parts)) return Fail(ERROR_UNKNOWN_REVISION);
    *pGroup = parts.group;
    *lpbGroupDefaulted = (parts.control & SE_GROUP_DEFAULTED) ? TRUE : FALSE;
    return TRUE;
}

WINBASEAPI BOOL WINAPI SetFileSecurityW(LPCWSTR lpFileName, SECURITY_INFORMATION SecurityInformation,
                                        PSECURITY_DESCRIPTOR pSecurityDescriptor) {
    if (!lpFileName) return Fail(ERROR_INVALID_PARAMETER);
    DWORD err = 0;
    std::string host = vx::MapPath(lpFileName, &err);
    if (host.empty()) return Fail(err ? err : ERROR_PATH_NOT_FOUND);
    struct stat st;
    // The file must exist on the host; the descriptor is only checked after this.
    if (::stat(host.c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
    if (!IsValidSecurityDescriptor(pSecurityDescriptor)) return Fail(ERROR_INVALID_SECURITY_DESCR);
    // Only recorded: the host's own permissions stay as they are, and the
    // access checks of the file services do not consult it.
    if (!vx::InsideMachine(host, true)) return Fail(ERROR_ACCESS_DENIED);
    SdParts parts;
    // Cannot fail here, because IsValidSecurityDescriptor has already read the same descriptor.
    ReadSd(pSecurityDescriptor, parts);
    vx::FileMeta meta;
    // Starting from the stored metadata keeps the parts not named in SecurityInformation
    // unchanged. Group and SACL information are not recorded at all.
    vx::ReadFileMeta(host, meta);
    if (SecurityInformation & OWNER_SECURITY_INFORMATION) {
        if (!parts.owner) return Fail(ERROR_INVALID_OWNER);
        meta.owner.assign(static_cast<const char*>(parts.owner), SidLength(parts.owner));
    }
    if (SecurityInformation & DACL_SECURITY_INFORMATION) {
        // A DACL present with a null pointer is saved as present with empty bytes, which
        // GetFileSecurityW returns as a null DACL.
        meta.daclPresent = (parts.control & SE_DACL_PRESENT) != 0;
        meta.dacl.clear();
        if (parts.dacl) meta.dacl.assign(reinterpret_cast<const char*>(parts.dacl), parts.dacl->AclSize);
    }
    if (!vx::WriteFileMeta(host, meta)) return Fail(ERROR_ACCESS_DENIED);
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetFileSecurityW(LPCWSTR lpFileName, SECURITY_INFORMATION RequestedInformation,
                                        PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD nLength,
                                        LPDWORD lpnLengthNeeded) {
    if (!lpFileName || !lpnLengthNeeded) return Fail(ERROR_INVALID_PARAMETER);
    DWORD err = 0;
    std::string host = vx::MapPath(lpFileName, &err);
    if (host.empty()) return Fail(err ? err : ERROR_PATH_NOT_FOUND);
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
    vx::FileMeta meta;
    vx::ReadFileMeta(host, meta);
    // A self-relative descriptor: header, then the owner SID, then the DACL.
    const bool withOwner = (RequestedInformation & OWNER_SECURITY_INFORMATION) && !meta.owner.empty();
    const bool withDacl = (RequestedInformation & DACL_SECURITY_INFORMATION) && meta.daclPresent;
    DWORD need = sizeof(SECURITY_DESCRIPTOR_RELATIVE);
    // Offsets are counted from the descriptor's start. For example, a 28-byte owner and a 28-byte
    // DACL after the 20-byte header give an owner at 20, a DACL at 48 and a total of 76.
    const DWORD ownerAt = withOwner ? need : 0;
    if (withOwner) need += DWORD(meta.owner.size());
    // A DACL that is present but empty gets offset 0 while SE_DACL_PRESENT is set, which reads
    // back as a null DACL.
    const DWORD daclAt = (withDacl && !meta.dacl.empty()) ? need : 0;
    if (withDacl) need += DWORD(meta.dacl.size());
    *lpnLengthNeeded = need;
    if (!pSecurityDescriptor || nLength < need) return Fail(ERROR_INSUFFICIENT_BUFFER);
    BYTE* p = static_cast<BYTE*>(pSecurityDescriptor);
    // Zeroing leaves the group and SACL offsets at 0, so those parts read as absent.
    std::memset(p, 0, need);
    p[0] = SECURITY_DESCRIPTOR_REVISION;
    WriteWord(p + 2, WORD(SE_SELF_RELATIVE | (withDacl ? SE_DACL_PRESENT : 0)));
    WriteDword(p + offsetof(SECURITY_DESCRIPTOR_RELATIVE, Owner), ownerAt);
    WriteDword(p + offsetof(SECURITY_DESCRIPTOR_RELATIVE, Dacl), daclAt);
    if (withOwner) std::memcpy(p + ownerAt, meta.owner.data(), meta.owner.size());
    if (daclAt) std::memcpy(p + daclAt, meta.dacl.data(), meta.dacl.size());
    return TRUE;
}

// ============================================================================
// Access check
// ============================================================================

WINBASEAPI void WINAPI MapGenericMask(PDWORD AccessMask, PGENERIC_MAPPING GenericMapping) {
    if (!AccessMask || !GenericMapping) return;
    // Each generic bit adds its mapped rights, and all four generic bits are then cleared. For
    // example, GENERIC_READ with a mapping whose GenericRead is 0x1 becomes just 0x1.
    DWORD m = *AccessMask;
    if (m & GENERIC_READ) m |= GenericMapping->GenericRead;
    if (m & GENERIC_WRITE) m |= GenericMapping->GenericWrite;
    if (m & GENERIC_EXECUTE) m |= GenericMapping->GenericExecute;
    if (m & GENERIC_ALL) m |= GenericMapping->GenericAll;
    *AccessMask = m & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
}

WINBASEAPI BOOL WINAPI AccessCheck(PSECURITY_DESCRIPTOR pSecurityDescriptor, HANDLE ClientToken,
                                   DWORD DesiredAccess, PGENERIC_MAPPING GenericMapping,
                                   PPRIVILEGE_SET PrivilegeSet, LPDWORD PrivilegeSetLength, LPDWORD GrantedAccess,
                                   LPBOOL AccessStatus) {
    // TokenFor sets the error itself, so a missing handle or missing TOKEN_QUERY right just
    // returns FALSE here.
    auto token = vx::sec::TokenFor(ClientToken, TOKEN_QUERY);
    if (!token) return FALSE;
    // A primary token, as given by OpenProcessToken, is refused; a token from OpenThreadToken or
    // DuplicateToken is needed.
    if (token->type != TokenImpersonation) return Fail(ERROR_NO_IMPERSONATION_TOKEN);
    if (token->level < SecurityIdentification) return Fail(ERROR_BAD_IMPERSONATION_LEVEL);
    if (!GenericMapping || !PrivilegeSetLength || !GrantedAccess || !AccessStatus)
        return Fail(ERROR_INVALID_PARAMETER);
    // The caller must run MapGenericMask on DesiredAccess before calling; generic bits left in it
    // fail the call.
    if (DesiredAccess & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL))
        return Fail(ERROR_GENERIC_NOT_MAPPED);
    SdParts sd;
    // A descriptor without an owner or a group is refused even when its DACL would grant the
    // access.
    if (!IsValidSecurityDescriptor(pSecurityDescriptor) || !ReadSd(pSecurityDescriptor, sd) || !sd.owner ||
        !sd.group)
        return Fail(ERROR_INVALID_SECURITY_DESCR);
    // No privilege is used: the set needs room for its (empty) header only.
    const DWORD privNeed = offsetof(PRIVILEGE_SET, Privilege);
    // The required length is written back on failure, so the caller can retry with a larger
    // buffer.
    if (!PrivilegeSet || *PrivilegeSetLength < privNeed) {
        *PrivilegeSetLength = privNeed;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    PrivilegeSet->PrivilegeCount = 0;
    PrivilegeSet->Control = 0;

    const bool maximum = (DesiredAccess & MAXIMUM_ALLOWED) != 0;
    const ACCESS_MASK want = DesiredAccess & ~MAXIMUM_ALLOWED;
    ACCESS_MASK allowed = 0, denied = 0;
    if (!sd.dacl) {
        // A missing or null DACL grants what was asked; with MAXIMUM_ALLOWED it also grants the
        // mapping's GenericAll and all standard rights.
        allowed = want | (maximum ? GenericMapping->GenericAll | STANDARD_RIGHTS_ALL : 0);
    } else {
        // The owner's rights go into allowed before the walk, so no later deny ACE can remove
        // them, since a deny only takes bits that are not yet allowed.
        if (vx::sec::TokenHasSid(sd.owner)) allowed |= READ_CONTROL | WRITE_DAC;
        const BYTE* p = reinterpret_cast<const BYTE*>(sd.dacl);
        size_t off = sizeof(ACL);
        // The walk does no bounds checks because IsValidSecurityDescriptor has already confirmed
        // that the DACL's ACEs lie within AclSize.
        for (WORD i = 0; i < sd.dacl->AceCount; ++i) {
            const BYTE* ace = p + off;
            const WORD aceSize = ReadWord(ace + 2);
            off += aceSize;
            const BYTE type = ace[0];
            // 16 bytes is the smallest ACE with a SID: the 4-byte header, the 4-byte mask and an
            // 8-byte SID with no sub-authorities.
            if ((ace[1] & INHERIT_ONLY_ACE) || aceSize < 8 + 8) continue;
            if (type != ACCESS_ALLOWED_ACE_TYPE && type != ACCESS_DENIED_ACE_TYPE) continue;
            const BYTE* sid = ace + 8;
            // The SID must fit inside its ACE, and it counts only if it is the user or one of the
            // enabled groups of the configured account.
            if (!SidValid(sid) || 8 + SidLength(sid) > aceSize || !vx::sec::TokenHasSid(sid)) continue;
            DWORD mask = ReadDword(ace + 4);
            MapGenericMask(&mask, GenericMapping);
            // Order decides the result. For example, a deny of 0x2 followed by an allow of 0x3
            // gives denied 0x2 and allowed 0x1, so a request for 0x2 is refused.
            if (type == ACCESS_ALLOWED_ACE_TYPE)
                allowed |= mask & ~denied;
            else
                denied |= mask & ~allowed;
        }
    }
    allowed &= ~ACCESS_SYSTEM_SECURITY;
    // With MAXIMUM_ALLOWED the check succeeds only if at least one right was granted, and then
    // every allowed right is reported instead of just the rights requested.
    const bool ok = (want & ~allowed) == 0 && (!maximum || allowed != 0);
    *GrantedAccess = ok ? (maximum ? allowed : want) : 0;
    *AccessStatus = ok ? TRUE : FALSE;
    vx::SetError(ok ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
    // TRUE means the check ran; whether access was granted is given by AccessStatus and by the
    // last error.
    return TRUE;
}
