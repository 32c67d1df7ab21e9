// Registry, security descriptors and access checks, tokens and the user name:
// the services Windows provides in advapi32.dll, with their documented
// constants, record layouts (64-bit Windows) and error codes.
#pragma once

#include "kernel32_base.h"
#include "winrecords.h"

// GetSidSubAuthorityCount returns one of these, pointing at the SID's SubAuthorityCount byte.
typedef UCHAR* PUCHAR;

// ---- error codes used here that the common list does not carry ---------------
#ifndef ERROR_UNKNOWN_REVISION
#define ERROR_UNKNOWN_REVISION 1305L
#endif
#ifndef ERROR_REVISION_MISMATCH
// Each code sits in its own #ifndef, so a header that already defines it keeps its definition, and
// including both does not redefine the macro.
#define ERROR_REVISION_MISMATCH 1306L
#endif
#ifndef ERROR_INVALID_OWNER
#define ERROR_INVALID_OWNER 1307L
#endif
#ifndef ERROR_INVALID_PRIMARY_GROUP
#define ERROR_INVALID_PRIMARY_GROUP 1308L
#endif
#ifndef ERROR_NO_IMPERSONATION_TOKEN
// AccessCheck on a thread without an impersonation token is the case this code names.
#define ERROR_NO_IMPERSONATION_TOKEN 1309L
#endif
#ifndef ERROR_CANT_OPEN_ANONYMOUS
#define ERROR_CANT_OPEN_ANONYMOUS 1347L
#endif
#ifndef ERROR_ALLOTTED_SPACE_EXCEEDED
#define ERROR_ALLOTTED_SPACE_EXCEEDED 1344L
#endif
#ifndef ERROR_BAD_TOKEN_TYPE
#define ERROR_BAD_TOKEN_TYPE 1349L
#endif
#ifndef ERROR_GENERIC_NOT_MAPPED
#define ERROR_GENERIC_NOT_MAPPED 1360L
#endif

// ---- standard and generic access rights (shared with other services) --------

// ============================================================================
// Registry
// ============================================================================

// Predefined keys: 32-bit values sign-extended to the pointer width.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
// For example, (LONG)0x80000002 is -2147483646, which ULONG_PTR turns into 0xFFFFFFFF80000002 on
// 64-bit. So HKEY_LOCAL_MACHINE is that value, not 0x80000002.
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))
#define HKEY_PERFORMANCE_DATA ((HKEY)(ULONG_PTR)((LONG)0x80000004))
#define HKEY_CURRENT_CONFIG ((HKEY)(ULONG_PTR)((LONG)0x80000005))

// Key access rights.
#define KEY_QUERY_VALUE 0x0001UL
#define KEY_SET_VALUE 0x0002UL
#define KEY_CREATE_SUB_KEY 0x0004UL
#define KEY_ENUMERATE_SUB_KEYS 0x0008UL
#define KEY_NOTIFY 0x0010UL
#define KEY_CREATE_LINK 0x0020UL
// The WOW64 flags choose which registry view a 32- or 64-bit caller reaches. They travel in
// samDesired with the access rights but grant nothing themselves.
#define KEY_WOW64_64KEY 0x0100UL
#define KEY_WOW64_32KEY 0x0200UL
// KEY_READ's low bits are KEY_QUERY_VALUE, KEY_ENUMERATE_SUB_KEYS and KEY_NOTIFY (0x1 + 0x8 + 0x10
// = 0x19), over the standard read right 0x00020000. KEY_EXECUTE has the identical value, so a mask
// cannot tell them apart.
#define KEY_READ 0x00020019UL
// KEY_WRITE is KEY_SET_VALUE plus KEY_CREATE_SUB_KEY (0x2 + 0x4 = 0x6) over the same standard
// right, so write access alone cannot query or enumerate values.
#define KEY_WRITE 0x00020006UL
#define KEY_EXECUTE 0x00020019UL
// KEY_ALL_ACCESS's low 0x3F covers all six key rights, 0x1 through 0x20. The WOW64 view flags are
// not in it and are added to samDesired separately.
#define KEY_ALL_ACCESS 0x000F003FUL

// Creation options and dispositions.
#define REG_OPTION_RESERVED 0x00000000UL
// The non-volatile option is the zero value, so a dwOptions of 0 creates a key that persists.
// REG_OPTION_RESERVED shares that zero.
#define REG_OPTION_NON_VOLATILE 0x00000000UL
#define REG_OPTION_VOLATILE 0x00000001UL
#define REG_OPTION_CREATE_LINK 0x00000002UL
#define REG_OPTION_BACKUP_RESTORE 0x00000004UL
#define REG_OPTION_OPEN_LINK 0x00000008UL
// Dispositions come back through lpdwDisposition rather than going in through dwOptions. That is
// why they can reuse the values 1 and 2 held by REG_OPTION_VOLATILE and REG_OPTION_CREATE_LINK.
#define REG_CREATED_NEW_KEY 0x00000001UL
#define REG_OPENED_EXISTING_KEY 0x00000002UL

WINBASEAPI LSTATUS WINAPI RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult);
// Registry calls return their error as the LSTATUS result rather than through SetLastError.
// Callers test the return value against ERROR_SUCCESS, as the font enumeration in fonts.cpp does.
WINBASEAPI LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                        PHKEY phkResult);
WINBASEAPI LSTATUS WINAPI RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult);
WINBASEAPI LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                                          DWORD dwOptions, REGSAM samDesired,
                                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                                          LPDWORD lpdwDisposition);
WINBASEAPI LSTATUS WINAPI RegCloseKey(HKEY hKey);
WINBASEAPI LSTATUS WINAPI RegFlushKey(HKEY hKey);
// lpcbData counts bytes, not characters. A string value of five UTF-16 characters plus its
// terminator reports 12.
WINBASEAPI LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                           LPBYTE lpData, LPDWORD lpcbData);
WINBASEAPI LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                                         const BYTE* lpData, DWORD cbData);
WINBASEAPI LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
WINBASEAPI LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
WINBASEAPI LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
                                        LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass,
                                        FILETIME* lpftLastWriteTime);
// lpcchValueName goes in as the buffer's size in characters and comes out as the name's length
// without its terminator. The font enumeration builds its string from exactly that length and
// stops at ERROR_NO_MORE_ITEMS.
WINBASEAPI LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                        LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
WINBASEAPI LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                           LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                           LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                                           LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                           FILETIME* lpftLastWriteTime);

// 8-bit variants: names and string data in the ANSI code page.
WINBASEAPI LSTATUS WINAPI RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
WINBASEAPI LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                        PHKEY phkResult);
WINBASEAPI LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass,
                                          DWORD dwOptions, REGSAM samDesired,
                                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                                          LPDWORD lpdwDisposition);
WINBASEAPI LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                           LPBYTE lpData, LPDWORD lpcbData);
WINBASEAPI LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                                         const BYTE* lpData, DWORD cbData);
WINBASEAPI LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
WINBASEAPI LSTATUS WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
WINBASEAPI LSTATUS WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName,
                                        LPDWORD lpReserved, LPSTR lpClass, LPDWORD lpcchClass,
                                        FILETIME* lpftLastWriteTime);
WINBASEAPI LSTATUS WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                           LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                           LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                                           LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                           FILETIME* lpftLastWriteTime);

// ============================================================================
// Security identifiers, access-control lists, security descriptors
// ============================================================================

typedef struct _SID_IDENTIFIER_AUTHORITY {
    // The 48-bit authority is stored most significant byte first, which is why the authorities
    // below put their value in Value[5].
    BYTE Value[6];
} SID_IDENTIFIER_AUTHORITY, *PSID_IDENTIFIER_AUTHORITY;

typedef struct _SID {
    BYTE Revision;
    BYTE SubAuthorityCount;
    SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
    // Only one element is declared, but SubAuthorityCount of them follow. A SID's real size is
    // therefore 8 + 4 × SubAuthorityCount bytes; sizeof(SID) covers only the one-sub-authority
    // case.
    DWORD SubAuthority[1];
} SID;

#define SID_REVISION 1
#define SID_MAX_SUB_AUTHORITIES 15
// This follows from that layout: 8 header bytes plus 15 sub-authorities of 4 bytes is 68, so a
// buffer this size holds any valid SID.
#define SECURITY_MAX_SID_SIZE 68

#define SECURITY_NULL_SID_AUTHORITY {{0, 0, 0, 0, 0, 0}}
#define SECURITY_WORLD_SID_AUTHORITY {{0, 0, 0, 0, 0, 1}}
#define SECURITY_LOCAL_SID_AUTHORITY {{0, 0, 0, 0, 0, 2}}
#define SECURITY_CREATOR_SID_AUTHORITY {{0, 0, 0, 0, 0, 3}}
#define SECURITY_NT_AUTHORITY {{0, 0, 0, 0, 0, 5}}

// The first four RIDs are all 0. A RID means something only together with its authority, so the
// null, world, local and creator-owner SIDs differ solely in IdentifierAuthority.
#define SECURITY_NULL_RID 0x00000000UL
#define SECURITY_WORLD_RID 0x00000000UL
#define SECURITY_LOCAL_RID 0x00000000UL
#define SECURITY_CREATOR_OWNER_RID 0x00000000UL
#define SECURITY_INTERACTIVE_RID 0x00000004UL
#define SECURITY_AUTHENTICATED_USER_RID 0x0000000BUL
#define SECURITY_LOCAL_SYSTEM_RID 0x00000012UL
#define SECURITY_NT_NON_UNIQUE 0x00000015UL
#define SECURITY_BUILTIN_DOMAIN_RID 0x00000020UL
#define DOMAIN_USER_RID_ADMIN 0x000001F4UL
// With SECURITY_NT_AUTHORITY, SECURITY_BUILTIN_DOMAIN_RID (32) and DOMAIN_ALIAS_RID_ADMINS (544),
// AllocateAndInitializeSid builds S-1-5-32-544. That SID is 8 + 2 × 4 = 16 bytes long.
#define DOMAIN_ALIAS_RID_ADMINS 0x00000220UL
#define DOMAIN_ALIAS_RID_USERS 0x00000221UL
#define DOMAIN_ALIAS_RID_GUESTS 0x00000222UL
#define DOMAIN_ALIAS_RID_POWER_USERS 0x00000223UL

// ACL header (8 bytes) followed by AceCount ACEs.
typedef struct _ACL {
    BYTE AclRevision;
    BYTE Sbz1;
    // AclSize counts the whole buffer: header, ACEs and any free space. AceCount is the number of
    // ACEs packed after the 8-byte header.
    WORD AclSize;
    WORD AceCount;
    WORD Sbz2;
} ACL, *PACL;

typedef struct _ACE_HEADER {
    BYTE AceType;
    BYTE AceFlags;
    // AceSize is the full ACE length, header included. ACEs vary with their SID's length, so
    // walking an ACL steps from one ACE to the next by this size.
    WORD AceSize;
} ACE_HEADER, *PACE_HEADER;

// The SID of an access ACE starts at SidStart (its first DWORD).
typedef struct _ACCESS_ALLOWED_ACE {
    ACE_HEADER Header;
    ACCESS_MASK Mask;
    // SidStart sits at offset 8, so an allowed ACE for a 16-byte SID is 8 + 16 = 24 bytes. The
    // 12-byte struct size only covers the SID's first DWORD.
    DWORD SidStart;
} ACCESS_ALLOWED_ACE, *PACCESS_ALLOWED_ACE;
typedef struct _ACCESS_DENIED_ACE {
    ACE_HEADER Header;
    ACCESS_MASK Mask;
    DWORD SidStart;
} ACCESS_DENIED_ACE, *PACCESS_DENIED_ACE;

#define ACL_REVISION 2
// ACL_REVISION_DS is needed once object-specific ACEs are present; plain allowed and denied ACEs
// use ACL_REVISION.
#define ACL_REVISION_DS 4
#define ACCESS_ALLOWED_ACE_TYPE 0x0
#define ACCESS_DENIED_ACE_TYPE 0x1
#define SYSTEM_AUDIT_ACE_TYPE 0x2
// The inheritance flags go in ACE_HEADER.AceFlags, not in AceType. INHERITED_ACE marks an ACE that
// came from a parent rather than one set directly.
#define OBJECT_INHERIT_ACE 0x1
#define CONTAINER_INHERIT_ACE 0x2
#define NO_PROPAGATE_INHERIT_ACE 0x4
#define INHERIT_ONLY_ACE 0x8
#define INHERITED_ACE 0x10

typedef enum _ACL_INFORMATION_CLASS { AclRevisionInformation = 1, AclSizeInformation = 2 } ACL_INFORMATION_CLASS;
typedef struct _ACL_REVISION_INFORMATION {
    DWORD AclRevision;
} ACL_REVISION_INFORMATION;
typedef struct _ACL_SIZE_INFORMATION {
    DWORD AceCount;
    DWORD AclBytesInUse;
    // AclBytesInUse plus AclBytesFree equals the ACL's AclSize.
    DWORD AclBytesFree;
} ACL_SIZE_INFORMATION;

typedef WORD SECURITY_DESCRIPTOR_CONTROL, *PSECURITY_DESCRIPTOR_CONTROL;
#define SE_OWNER_DEFAULTED 0x0001
#define SE_GROUP_DEFAULTED 0x0002
// The PRESENT flags say whether the Dacl or Sacl field is meaningful at all; with a flag clear,
// its field is ignored.
#define SE_DACL_PRESENT 0x0004
#define SE_DACL_DEFAULTED 0x0008
#define SE_SACL_PRESENT 0x0010
#define SE_SACL_DEFAULTED 0x0020
#define SE_DACL_PROTECTED 0x1000
#define SE_SACL_PROTECTED 0x2000
// SE_SELF_RELATIVE tells which form follows. When set, Owner, Group, Sacl and Dacl are offsets, as
// in SECURITY_DESCRIPTOR_RELATIVE; otherwise they are pointers, as in SECURITY_DESCRIPTOR.
#define SE_SELF_RELATIVE 0x8000

// Absolute form: pointers to its parts.
typedef struct _SECURITY_DESCRIPTOR {
    BYTE Revision;
    BYTE Sbz1;
    SECURITY_DESCRIPTOR_CONTROL Control;
    // Owner sits at offset 8, after 4 bytes of padding that align the pointers. That padding makes
    // the absolute form 40 bytes on 64-bit rather than 36.
    PSID Owner;
    PSID Group;
    PACL Sacl;
    PACL Dacl;
} SECURITY_DESCRIPTOR, *PISECURITY_DESCRIPTOR;
// Self-relative form: offsets from the start of the descriptor (0 = absent).
typedef struct _SECURITY_DESCRIPTOR_RELATIVE {
    BYTE Revision;
    BYTE Sbz1;
    SECURITY_DESCRIPTOR_CONTROL Control;
    // Offsets replace pointers, so the header is 4 + 4 × 4 = 20 bytes and the whole descriptor is
    // one block with its parts inside it.
    DWORD Owner;
    DWORD Group;
    DWORD Sacl;
    DWORD Dacl;
} SECURITY_DESCRIPTOR_RELATIVE;

#define SECURITY_DESCRIPTOR_REVISION 1
#define SECURITY_DESCRIPTOR_REVISION1 1
// The minimum is the absolute form's size, 40 bytes here, so a buffer for
// InitializeSecurityDescriptor must be at least that large.
#define SECURITY_DESCRIPTOR_MIN_LENGTH (sizeof(SECURITY_DESCRIPTOR))

typedef DWORD SECURITY_INFORMATION, *PSECURITY_INFORMATION;
// These flags select parts of a descriptor for GetFileSecurityW and SetFileSecurityW and combine
// by OR: owner and DACL together is 0x5.
#define OWNER_SECURITY_INFORMATION 0x00000001UL
#define GROUP_SECURITY_INFORMATION 0x00000002UL
#define DACL_SECURITY_INFORMATION 0x00000004UL
#define SACL_SECURITY_INFORMATION 0x00000008UL

// Gives the object-specific rights that each generic right stands for. MapGenericMask replaces the
// generic bits of a mask with these.
typedef struct _GENERIC_MAPPING {
    ACCESS_MASK GenericRead;
    ACCESS_MASK GenericWrite;
    ACCESS_MASK GenericExecute;
    ACCESS_MASK GenericAll;
} GENERIC_MAPPING, *PGENERIC_MAPPING;

typedef struct _LUID {
    DWORD LowPart;
    // HighPart is signed and LowPart is not; together they form one 64-bit identifier. With 4-byte
    // members, the LUID is 8 bytes aligned to 4.
    LONG HighPart;
} LUID, *PLUID;
typedef struct _LUID_AND_ATTRIBUTES {
    LUID Luid;
    DWORD Attributes;
} LUID_AND_ATTRIBUTES;
typedef struct _PRIVILEGE_SET {
    DWORD PrivilegeCount;
    DWORD Control;
    // One element is declared, but PrivilegeCount of them follow. A set of n privileges takes 8 +
    // 12 × n bytes, which is 20 for one, as asserted below.
    LUID_AND_ATTRIBUTES Privilege[1];
} PRIVILEGE_SET, *PPRIVILEGE_SET;

// The assertions pin each record to the sizes and offsets of the 64-bit Windows layout. Any member
// or padding change that would shift data exchanged with callers then fails to compile.
static_assert(sizeof(SID_IDENTIFIER_AUTHORITY) == 6, "SID_IDENTIFIER_AUTHORITY layout");
static_assert(sizeof(SID) == 12, "SID with one sub-authority");
static_assert(sizeof(ACL) == 8, "ACL header layout");
static_assert(sizeof(ACE_HEADER) == 4, "ACE_HEADER layout");
static_assert(sizeof(ACCESS_ALLOWED_ACE) == 12, "ACCESS_ALLOWED_ACE layout");
static_assert(sizeof(SECURITY_DESCRIPTOR) == 40, "SECURITY_DESCRIPTOR (absolute, 64-bit) layout");
static_assert(offsetof(SECURITY_DESCRIPTOR, Owner) == 8 && offsetof(SECURITY_DESCRIPTOR, Dacl) == 32,
              "SECURITY_DESCRIPTOR field offsets");
static_assert(sizeof(SECURITY_DESCRIPTOR_RELATIVE) == 20, "SECURITY_DESCRIPTOR_RELATIVE layout");
static_assert(sizeof(GENERIC_MAPPING) == 16, "GENERIC_MAPPING layout");
static_assert(sizeof(PRIVILEGE_SET) == 20, "PRIVILEGE_SET layout");

// Only the first nSubAuthorityCount of the eight sub-authority arguments go into the SID. The SID
// this returns is released with FreeSid.
WINBASEAPI BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority,
                                                BYTE nSubAuthorityCount, DWORD nSubAuthority0,
                                                DWORD nSubAuthority1, DWORD nSubAuthority2, DWORD nSubAuthority3,
                                                DWORD nSubAuthority4, DWORD nSubAuthority5, DWORD nSubAuthority6,
                                                DWORD nSubAuthority7, PSID* pSid);
WINBASEAPI PVOID WINAPI FreeSid(PSID pSid);
WINBASEAPI BOOL WINAPI InitializeSid(PSID Sid, PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority,
                                     BYTE nSubAuthorityCount);
WINBASEAPI DWORD WINAPI GetSidLengthRequired(UCHAR nSubAuthorityCount);
// The length comes from SubAuthorityCount: a SID with three sub-authorities is 8 + 12 = 20 bytes.
WINBASEAPI DWORD WINAPI GetLengthSid(PSID pSid);
WINBASEAPI BOOL WINAPI IsValidSid(PSID pSid);
WINBASEAPI BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2);
WINBASEAPI BOOL WINAPI CopySid(DWORD nDestinationSidLength, PSID pDestinationSid, PSID pSourceSid);
WINBASEAPI PDWORD WINAPI GetSidSubAuthority(PSID pSid, DWORD nSubAuthority);
WINBASEAPI PUCHAR WINAPI GetSidSubAuthorityCount(PSID pSid);
WINBASEAPI PSID_IDENTIFIER_AUTHORITY WINAPI GetSidIdentifierAuthority(PSID pSid);

// nAclLength must cover the 8-byte header and every ACE to be added. For one allowed ACE on the
// 16-byte Administrators SID, that is 8 + 24 = 32 bytes.
WINBASEAPI BOOL WINAPI InitializeAcl(PACL pAcl, DWORD nAclLength, DWORD dwAclRevision);
WINBASEAPI BOOL WINAPI IsValidAcl(PACL pAcl);
WINBASEAPI BOOL WINAPI AddAccessAllowedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid);
WINBASEAPI BOOL WINAPI AddAccessAllowedAceEx(PACL pAcl, DWORD dwAceRevision, DWORD AceFlags, DWORD AccessMask,
                                             PSID pSid);
WINBASEAPI BOOL WINAPI AddAccessDeniedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid);
WINBASEAPI BOOL WINAPI AddAccessDeniedAceEx(PACL pAcl, DWORD dwAceRevision, DWORD AceFlags, DWORD AccessMask,
                                            PSID pSid);
// Inserts a list of ACEs before index dwStartingAceIndex (MAXDWORD: at the end).
WINBASEAPI BOOL WINAPI AddAce(PACL pAcl, DWORD dwAceRevision, DWORD dwStartingAceIndex, LPVOID pAceList,
                              DWORD nAceListLength);
// The pointer returned points into the ACL itself, so it is valid only as long as the ACL is
// unchanged.
WINBASEAPI BOOL WINAPI GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce);
WINBASEAPI BOOL WINAPI GetAclInformation(PACL pAcl, LPVOID pAclInformation, DWORD nAclInformationLength,
                                         ACL_INFORMATION_CLASS dwAclInformationClass);

WINBASEAPI BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision);
WINBASEAPI BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor);
WINBASEAPI DWORD WINAPI GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR pSecurityDescriptor);
WINBASEAPI BOOL WINAPI GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR pSecurityDescriptor,
                                                    PSECURITY_DESCRIPTOR_CONTROL pControl, LPDWORD lpdwRevision);
// With bDaclPresent FALSE, pDacl is ignored. The absolute form keeps the pointer itself, so the
// ACL must outlive the descriptor.
WINBASEAPI BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent,
                                                 PACL pDacl, BOOL bDaclDefaulted);
WINBASEAPI BOOL WINAPI GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, LPBOOL lpbDaclPresent,
                                                 PACL* pDacl, LPBOOL lpbDaclDefaulted);
WINBASEAPI BOOL WINAPI SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID pOwner,
                                                  BOOL bOwnerDefaulted);
WINBASEAPI BOOL WINAPI GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID* pOwner,
                                                  LPBOOL lpbOwnerDefaulted);
WINBASEAPI BOOL WINAPI SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID pGroup,
                                                  BOOL bGroupDefaulted);
WINBASEAPI BOOL WINAPI GetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID* pGroup,
                                                  LPBOOL lpbGroupDefaulted);
// Accepted for an existing file or folder; the stand-in keeps no file security.
WINBASEAPI BOOL WINAPI SetFileSecurityW(LPCWSTR lpFileName, SECURITY_INFORMATION SecurityInformation,
                                        PSECURITY_DESCRIPTOR pSecurityDescriptor);
WINBASEAPI BOOL WINAPI GetFileSecurityW(LPCWSTR lpFileName, SECURITY_INFORMATION RequestedInformation,
                                        PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD nLength,
                                        LPDWORD lpnLengthNeeded);

WINBASEAPI void WINAPI MapGenericMask(PDWORD AccessMask, PGENERIC_MAPPING GenericMapping);
// ClientToken must be an impersonation token, which is why ImpersonateSelf or DuplicateToken comes
// first; otherwise the call fails with ERROR_NO_IMPERSONATION_TOKEN. Generic rights in
// DesiredAccess must be mapped through GenericMapping before the check.
WINBASEAPI BOOL WINAPI AccessCheck(PSECURITY_DESCRIPTOR pSecurityDescriptor, HANDLE ClientToken,
                                   DWORD DesiredAccess, PGENERIC_MAPPING GenericMapping,
                                   PPRIVILEGE_SET PrivilegeSet, LPDWORD PrivilegeSetLength,
                                   LPDWORD GrantedAccess, LPBOOL AccessStatus);

// ============================================================================
// Tokens and identity
// ============================================================================

typedef enum _SECURITY_IMPERSONATION_LEVEL {
    SecurityAnonymous = 0,
    SecurityIdentification = 1,
    SecurityImpersonation = 2,
    SecurityDelegation = 3
} SECURITY_IMPERSONATION_LEVEL, *PSECURITY_IMPERSONATION_LEVEL;

// TokenPrimary is 1, not 0, so a zeroed TOKEN_TYPE is neither kind.
typedef enum _TOKEN_TYPE { TokenPrimary = 1, TokenImpersonation = 2 } TOKEN_TYPE, *PTOKEN_TYPE;

typedef enum _TOKEN_INFORMATION_CLASS {
    TokenUser = 1,
    TokenGroups = 2,
    TokenPrivileges = 3,
    TokenOwner = 4,
    TokenPrimaryGroup = 5,
    TokenDefaultDacl = 6,
    TokenSource = 7,
    TokenType = 8,
    TokenImpersonationLevel = 9,
    TokenStatistics = 10,
    TokenRestrictedSids = 11,
    TokenSessionId = 12,
    // The values are explicit because the list skips 13 through 17, and TokenElevationType must
    // still be 18.
    TokenElevationType = 18,
    TokenLinkedToken = 19,
    TokenElevation = 20
} TOKEN_INFORMATION_CLASS, *PTOKEN_INFORMATION_CLASS;

#define TOKEN_ASSIGN_PRIMARY 0x0001UL
#define TOKEN_DUPLICATE 0x0002UL
#define TOKEN_IMPERSONATE 0x0004UL
#define TOKEN_QUERY 0x0008UL
#define TOKEN_QUERY_SOURCE 0x0010UL
#define TOKEN_ADJUST_PRIVILEGES 0x0020UL
#define TOKEN_ADJUST_GROUPS 0x0040UL
#define TOKEN_ADJUST_DEFAULT 0x0080UL
#define TOKEN_ADJUST_SESSIONID 0x0100UL
// TOKEN_ALL_ACCESS's low 0x1FF covers all nine token rights above, 0x1 through 0x100, over the
// standard rights in 0xF0000.
#define TOKEN_ALL_ACCESS 0x000F01FFUL
#define TOKEN_READ 0x00020008UL
// TOKEN_WRITE is the three adjust rights for privileges, groups and defaults (0x20 + 0x40 + 0x80 =
// 0xE0) plus 0x00020000. TOKEN_READ is TOKEN_QUERY plus that same right.
#define TOKEN_WRITE 0x000200E0UL
#define TOKEN_EXECUTE 0x00020000UL

#define SE_GROUP_MANDATORY 0x00000001UL
#define SE_GROUP_ENABLED_BY_DEFAULT 0x00000002UL
#define SE_GROUP_ENABLED 0x00000004UL
#define SE_GROUP_OWNER 0x00000008UL
// Group attributes combine by OR. SE_GROUP_USE_FOR_DENY_ONLY lets a group match deny ACEs only,
// never allow ones.
#define SE_GROUP_USE_FOR_DENY_ONLY 0x00000010UL

typedef struct _SID_AND_ATTRIBUTES {
    PSID Sid;
    // On 64-bit, the 8-byte pointer and 4-byte Attributes are padded to 16 bytes, so each entry of
    // a group array steps 16 bytes.
    DWORD Attributes;
} SID_AND_ATTRIBUTES, *PSID_AND_ATTRIBUTES;
typedef struct _TOKEN_USER {
    SID_AND_ATTRIBUTES User;
} TOKEN_USER, *PTOKEN_USER;
typedef struct _TOKEN_GROUPS {
    DWORD GroupCount;
    // Groups starts at offset 8, after GroupCount and its padding, and GroupCount entries follow.
    // Three groups need 8 + 3 × 16 = 56 bytes before any SIDs they point to.
    SID_AND_ATTRIBUTES Groups[1];
} TOKEN_GROUPS, *PTOKEN_GROUPS;
typedef struct _TOKEN_ELEVATION {
    // Nonzero means the token is elevated.
    DWORD TokenIsElevated;
} TOKEN_ELEVATION, *PTOKEN_ELEVATION;

static_assert(sizeof(SID_AND_ATTRIBUTES) == 16, "SID_AND_ATTRIBUTES layout");
static_assert(sizeof(TOKEN_USER) == 16, "TOKEN_USER layout");
static_assert(sizeof(TOKEN_GROUPS) == 24 && offsetof(TOKEN_GROUPS, Groups) == 8, "TOKEN_GROUPS layout");

// Pseudo handles of the calling process and thread (kernel32).
WINBASEAPI HANDLE WINAPI GetCurrentProcess(void);
// Pseudo handles stand for whichever process or thread uses them and need no CloseHandle.
WINBASEAPI HANDLE WINAPI GetCurrentThread(void);

WINBASEAPI BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle);
WINBASEAPI BOOL WINAPI OpenThreadToken(HANDLE ThreadHandle, DWORD DesiredAccess, BOOL OpenAsSelf,
                                       PHANDLE TokenHandle);
// Gives the calling thread an impersonation token copied from the process's, the kind AccessCheck
// requires. RevertToSelf removes it again.
WINBASEAPI BOOL WINAPI ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL ImpersonationLevel);
WINBASEAPI BOOL WINAPI RevertToSelf(void);
WINBASEAPI BOOL WINAPI SetThreadToken(PHANDLE Thread, HANDLE Token);
WINBASEAPI BOOL WINAPI DuplicateToken(HANDLE ExistingTokenHandle,
                                      SECURITY_IMPERSONATION_LEVEL ImpersonationLevel,
                                      PHANDLE DuplicateTokenHandle);
// With a null buffer and zero length, the call fails with ERROR_INSUFFICIENT_BUFFER and sets
// ReturnLength to the bytes needed. Variable-size classes such as TokenGroups are therefore read
// in two calls.
WINBASEAPI BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                           LPVOID TokenInformation, DWORD TokenInformationLength,
                                           PDWORD ReturnLength);
// A null TokenHandle checks the calling thread's impersonation token, or the process token when
// the thread has none.
WINBASEAPI BOOL WINAPI CheckTokenMembership(HANDLE TokenHandle, PSID SidToCheck, PBOOL IsMember);

// The account name of the calling thread (size in characters, terminator included).
WINBASEAPI BOOL WINAPI GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer);
WINBASEAPI BOOL WINAPI GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer);
