// Security and identity: SID, ACL and descriptor layouts worked out by hand,
// the access check for an administrator and for a plain account, tokens and
// impersonation, the user name and the user-profile service.
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace {

using Bytes = std::vector<BYTE>;

// Copies N bytes from P into a vector, so a whole layout can be compared with EXPECT_EQ and shown
// byte by byte when it differs; the caller must make sure N bytes are readable at P.
Bytes BytesOf(const void* p, size_t n) {
    const BYTE* b = static_cast<const BYTE*>(p);
    return Bytes(b, b + n);
}

// Frees a SID made by AllocateAndInitializeSid.
struct SidHolder {
    // Stays null until MakeSid fills it, so the destructor frees only a SID that was really
    // allocated, and a holder whose allocation failed is harmless to destroy.
    PSID sid = nullptr;
    ~SidHolder() {
        if (sid) FreeSid(sid);
    }
};

// Copies the RIDs into a zero-filled array of eight and passes their number as the sub-authority
// count, so unused slots go in as 0. For {0x20, 0x220}, n is 2 and r is {0x20, 0x220, 0, 0, 0, 0,
// 0, 0}. The SID returned belongs to H and lives as long as H; if allocation fails, the EXPECT
// records it and the pointer returned is whatever H held.
PSID MakeSid(SidHolder& h, SID_IDENTIFIER_AUTHORITY auth, std::initializer_list<DWORD> rids) {
    DWORD r[8] = {};
    BYTE n = 0;
    for (DWORD v : rids) r[n++] = v;
    EXPECT_TRUE(AllocateAndInitializeSid(&auth, n, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], &h.sid));
    return h.sid;
}

// Adds nothing to MachineTest; each test gets its fixture's machine, and the tests change the
// configuration through VxConfigSet.
class SecurityTest : public testsupport::MachineTest {};

// ---- SIDs ----------------------------------------------------------------------

TEST_F(SecurityTest, AdministratorsSidLayout) {
    SidHolder h;
    PSID sid = MakeSid(h, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS});
    // S-1-5-32-544: revision 1, two sub-authorities, authority 5 big-endian in
    // six bytes, then 0x20 and 0x220 little-endian.
    const Bytes expected = {0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05,
                            0x20, 0x00, 0x00, 0x00, 0x20, 0x02, 0x00, 0x00};
    // 8 bytes of header (revision, count, six-byte authority) plus 4 bytes for each of the two
    // sub-authorities.
    EXPECT_EQ(GetLengthSid(sid), 16u);
    EXPECT_EQ(BytesOf(sid, 16), expected);
    EXPECT_TRUE(IsValidSid(sid));
    EXPECT_EQ(*GetSidSubAuthorityCount(sid), 2);
    EXPECT_EQ(*GetSidSubAuthority(sid, 1), DOMAIN_ALIAS_RID_ADMINS);
    // The authority is big-endian, so the 5 of the NT authority sits in the last of its six bytes.
    EXPECT_EQ(GetSidIdentifierAuthority(sid)->Value[5], 5);
    // Worked out from the count alone: 8 + 2 * 4 = 16.
    EXPECT_EQ(GetSidLengthRequired(2), 16u);

    SidHolder same, users;
    // Plain numbers give the same SID as the named RIDs, so EqualSid compares content, not
    // pointers; the Users SID differs only in its last RID and must not compare equal.
    EXPECT_TRUE(EqualSid(sid, MakeSid(same, SECURITY_NT_AUTHORITY, {0x20, 0x220})));
    EXPECT_FALSE(EqualSid(sid, MakeSid(users, SECURITY_NT_AUTHORITY, {0x20, DOMAIN_ALIAS_RID_USERS})));
    BYTE copy[16];
    // One byte short of the 16 needed, so the copy must fail and leave a clear error; exactly 16
    // must then succeed.
    EXPECT_FALSE(CopySid(15, copy, sid));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_TRUE(CopySid(16, copy, sid));
    EXPECT_EQ(BytesOf(copy, 16), expected);

    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID none = nullptr;
    // Nine sub-authorities is more than the eight the call takes.
    EXPECT_FALSE(AllocateAndInitializeSid(&nt, 9, 0, 0, 0, 0, 0, 0, 0, 0, &none));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Revision byte 2; a SID is valid only with revision 1.
    const BYTE badRevision[8] = {2, 0, 0, 0, 0, 0, 0, 5};
    EXPECT_FALSE(IsValidSid(const_cast<BYTE*>(badRevision)));
    // A null SID is expected to come back as null.
    EXPECT_EQ(FreeSid(nullptr), nullptr);
}

// ---- ACLs ----------------------------------------------------------------------

TEST_F(SecurityTest, AclWithOneAllowedAceLayout) {
    SidHolder h;
    PSID sid = MakeSid(h, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS});
    // 32 bytes for the ACL plus 4 guard bytes; the 0xEE fill shows any write past the ACL's stated
    // size.
    alignas(4) BYTE buf[32 + 4];
    std::memset(buf, 0xEE, sizeof buf);
    PACL acl = reinterpret_cast<PACL>(buf);
    // The SID's length plus 16 bytes: header 8 + ACE header and mask 8 + SID 16.
    ASSERT_TRUE(InitializeAcl(acl, GetLengthSid(sid) + 16, ACL_REVISION));
    // Mask 3; the ACE takes 8 bytes of header and mask plus the 16-byte SID, which fills the ACL
    // exactly.
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, 3, sid));
    Bytes want = {
        0x02, 0x00, 0x20, 0x00, 0x01, 0x00, 0x00, 0x00,  // revision 2, size 32, one ACE, padding
        0x00, 0x00, 0x18, 0x00, 0x03, 0x00, 0x00, 0x00,  // allowed, no flags, size 8 + 16, mask 3
    };
    // The ACE ends with the SID copied in whole, right after the first 16 bytes.
    Bytes sidBytes = BytesOf(sid, 16);
    want.insert(want.end(), sidBytes.begin(), sidBytes.end());
    EXPECT_EQ(BytesOf(buf, 32), want);
    EXPECT_EQ(buf[32], 0xEE);  // nothing past the ACL
    EXPECT_TRUE(IsValidAcl(acl));

    ACL_SIZE_INFORMATION size{};
    // Bytes in use equal the size given to InitializeAcl, so no bytes are left free.
    ASSERT_TRUE(GetAclInformation(acl, &size, sizeof size, AclSizeInformation));
    EXPECT_EQ(size.AceCount, 1u);
    EXPECT_EQ(size.AclBytesInUse, 32u);
    EXPECT_EQ(size.AclBytesFree, 0u);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(acl, 0, &ace));
    // The first ACE starts right after the 8-byte ACL header.
    EXPECT_EQ(ace, buf + 8);
    // Index 1 lies past the single ACE, so the lookup fails.
    EXPECT_FALSE(GetAce(acl, 1, &ace));

    // A second ACE would need 24 more bytes in a full ACL: it is refused and the existing bytes
    // stay as they were.
    EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, 1, sid));
    EXPECT_EQ(GetLastError(), ERROR_ALLOTTED_SPACE_EXCEEDED);
    EXPECT_EQ(BytesOf(buf, 32), want);
}

TEST_F(SecurityTest, AclArgumentErrors) {
    alignas(4) BYTE buf[64];
    PACL acl = reinterpret_cast<PACL>(buf);
    struct Case {
        DWORD length, revision, error;
    };
    // 7 is below the 8-byte header; revisions 1 and 5 are not accepted; 0x10000 does not fit the
    // 16-bit AclSize field.
    const Case cases[] = {
        {7, ACL_REVISION, ERROR_INSUFFICIENT_BUFFER},
        {64, 1, ERROR_INVALID_PARAMETER},
        {64, 5, ERROR_INVALID_PARAMETER},
        {0x10000, ACL_REVISION, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(InitializeAcl(acl, c.length, c.revision)) << c.length << "/" << c.revision;
        EXPECT_EQ(GetLastError(), c.error) << c.length << "/" << c.revision;
    }
    // A valid 64-byte ACL for the checks that follow.
    ASSERT_TRUE(InitializeAcl(acl, 64, ACL_REVISION));
    // A SID with revision 3 is refused as an invalid SID before anything is written to the ACL.
    const BYTE badSid[8] = {3, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, 1, const_cast<BYTE*>(badSid)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_SID);
    // An ACL whose ACE runs past its size is not valid and is not written to.
    SidHolder h;
    PSID world = MakeSid(h, SECURITY_WORLD_SID_AUTHORITY, {SECURITY_WORLD_RID});
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, 1, world));
    // Byte 10 is the low byte of the first ACE's size (ACL header 8 + offset 2 in the ACE); 240
    // runs far past the 64-byte ACL.
    buf[10] = 0xF0;  // ACE size 240
    EXPECT_FALSE(IsValidAcl(acl));
    // The ACL is checked before the add, so the damaged list gives ERROR_INVALID_ACL instead of a
    // write.
    EXPECT_FALSE(AddAccessDeniedAce(acl, ACL_REVISION, 1, world));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ACL);
}

TEST_F(SecurityTest, AddAceInsertsAtIndex) {
    SidHolder a, b;
    PSID world = MakeSid(a, SECURITY_WORLD_SID_AUTHORITY, {SECURITY_WORLD_RID});
    PSID users = MakeSid(b, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS});
    alignas(4) BYTE buf[128];
    PACL acl = reinterpret_cast<PACL>(buf);
    ASSERT_TRUE(InitializeAcl(acl, sizeof buf, ACL_REVISION));
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, 1, world));
    // Build one denied ACE by hand and insert it before the first.
    alignas(4) BYTE ace[8 + 16];
    // ACE header by hand: type, no flags, then the 16-bit size 24 as little-endian bytes 2 and 3.
    ace[0] = ACCESS_DENIED_ACE_TYPE;
    ace[1] = 0;
    ace[2] = sizeof ace;
    ace[3] = 0;
    const DWORD mask = 2;
    // Access mask at offset 4, then the 16-byte Users SID at offset 8.
    std::memcpy(ace + 4, &mask, 4);
    std::memcpy(ace + 8, users, 16);
    // Index 0 puts the new ACE first and moves the existing allowed ACE behind it.
    ASSERT_TRUE(AddAce(acl, ACL_REVISION, 0, ace, sizeof ace));
    EXPECT_EQ(acl->AceCount, 2);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(GetAce(acl, 0, &first));
    ASSERT_TRUE(GetAce(acl, 1, &second));
    EXPECT_EQ(static_cast<ACE_HEADER*>(first)->AceType, ACCESS_DENIED_ACE_TYPE);
    EXPECT_EQ(static_cast<ACE_HEADER*>(second)->AceType, ACCESS_ALLOWED_ACE_TYPE);
    // The moved ACE now starts at 8 (ACL header) + 24 (the inserted ACE) = 32.
    EXPECT_EQ(static_cast<BYTE*>(second), buf + 8 + sizeof ace);
    // A list that is not made of whole ACEs is refused.
    ace[2] = sizeof ace + 4;
    // 0xFFFFFFFF as the index asks for the ACE to go at the end; the list is refused before any
    // index is used.
    EXPECT_FALSE(AddAce(acl, ACL_REVISION, 0xFFFFFFFFu, ace, sizeof ace));
}

// ---- security descriptors ------------------------------------------------------

TEST_F(SecurityTest, DescriptorInitialiseAndSetParts) {
    SECURITY_DESCRIPTOR sd;
    // Filling with 0xAA means each field read below must have been set by
    // InitializeSecurityDescriptor.
    std::memset(&sd, 0xAA, sizeof sd);
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    EXPECT_EQ(sd.Revision, 1);
    EXPECT_EQ(sd.Control, 0);
    EXPECT_EQ(sd.Owner, nullptr);
    EXPECT_EQ(sd.Dacl, nullptr);
    EXPECT_TRUE(IsValidSecurityDescriptor(&sd));

    // A null DACL, as for a mutex every user may open.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
    // Only the present bit is set; passing FALSE for defaulted adds no defaulted flag.
    EXPECT_EQ(sd.Control, SE_DACL_PRESENT);
    BOOL present = FALSE, defaulted = TRUE;
    // Non-null DACL and TRUE defaulted in advance show that the Get call overwrites both outputs.
    PACL dacl = reinterpret_cast<PACL>(1);
    ASSERT_TRUE(GetSecurityDescriptorDacl(&sd, &present, &dacl, &defaulted));
    EXPECT_TRUE(present);
    EXPECT_EQ(dacl, nullptr);
    EXPECT_FALSE(defaulted);
    // Not present clears the present bit; the TRUE defaulted flag is expected to set nothing then,
    // leaving Control 0.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, FALSE, nullptr, TRUE));
    EXPECT_EQ(sd.Control, 0);

    SidHolder h;
    PSID admins = MakeSid(h, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS});
    ASSERT_TRUE(SetSecurityDescriptorOwner(&sd, admins, TRUE));
    ASSERT_TRUE(SetSecurityDescriptorGroup(&sd, admins, FALSE));
    // Only the owner was marked defaulted; the group was set with FALSE.
    EXPECT_EQ(sd.Control, SE_OWNER_DEFAULTED);
    PSID owner = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorOwner(&sd, &owner, &defaulted));
    EXPECT_EQ(owner, admins);
    EXPECT_TRUE(defaulted);
    // 40 bytes of descriptor plus 16 for the owner and 16 for the group, counted twice although
    // both point to the same Administrators SID; there is no DACL to count.
    EXPECT_EQ(GetSecurityDescriptorLength(&sd), 40u + 16u + 16u);

    // Revision 2 is refused with ERROR_UNKNOWN_REVISION.
    EXPECT_FALSE(InitializeSecurityDescriptor(&sd, 2));
    EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_REVISION);
    // Forcing revision 2 into an existing descriptor makes a change fail with
    // ERROR_UNKNOWN_REVISION, but the validity check gives ERROR_INVALID_SECURITY_DESCR.
    sd.Revision = 2;
    EXPECT_FALSE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_REVISION);
    EXPECT_FALSE(IsValidSecurityDescriptor(&sd));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_SECURITY_DESCR);
}

TEST_F(SecurityTest, SelfRelativeDescriptorIsReadByOffsets) {
    // Header (20 bytes), then the owner SID S-1-1-0 at offset 20.
    alignas(4) BYTE buf[20 + 12] = {};
    // Revision 1, then the SE_SELF_RELATIVE control word at offset 2 and the owner offset as a
    // DWORD at offset 4; the group, SACL and DACL offsets stay 0, which means absent.
    buf[0] = 1;
    const WORD control = SE_SELF_RELATIVE;
    std::memcpy(buf + 2, &control, 2);
    const DWORD ownerAt = 20;
    std::memcpy(buf + 4, &ownerAt, 4);
    // S-1-1-0: revision 1, one sub-authority, authority 1 in the last of six big-endian bytes, RID
    // 0, in 12 bytes.
    const BYTE world[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    std::memcpy(buf + 20, world, 12);
    EXPECT_TRUE(IsValidSecurityDescriptor(buf));
    PSID owner = nullptr;
    BOOL defaulted = TRUE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(buf, &owner, &defaulted));
    // The owner is reached by adding the stored offset to the descriptor start, not by reading a
    // pointer.
    EXPECT_EQ(owner, buf + 20);
    // Header 20 + owner SID 12 = 32; absent parts add nothing.
    EXPECT_EQ(GetSecurityDescriptorLength(buf), 32u);
    // A self-relative descriptor cannot be changed in place.
    EXPECT_FALSE(SetSecurityDescriptorDacl(buf, TRUE, nullptr, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_SECURITY_DESCR);
}

// ---- the administrator check as the driver core makes it ---------------------

// Impersonate self, take the thread token (else the process token), build a
// descriptor whose DACL allows Administrators access 3, and check access 1.
BOOL CoreIsAdministrator() {
    // The result is kept so that only an impersonation that succeeded is reverted at the end.
    BOOL impersonated = ImpersonateSelf(SecurityImpersonation);
    HANDLE token = nullptr;
    // ERROR_NO_TOKEN means the thread is not impersonating, so the process token is used instead;
    // any other failure leaves the token null and the result FALSE.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token)) {
        if (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            token = nullptr;
    }
    // Stays FALSE unless every step succeeds and AccessCheck grants the access.
    BOOL status = FALSE;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    // The descriptor buffer has the minimum length; the ACL buffer is sized only once the SID
    // length is known.
    std::vector<BYTE> sdBuf(SECURITY_DESCRIPTOR_MIN_LENGTH), aclBuf;
    if (token && AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                          0, 0, 0, &admins)) {
        // 8 bytes of ACL header + 8 of ACE header and mask + the SID; for Administrators that is
        // 32.
        aclBuf.assign(GetLengthSid(admins) + 16, 0);
        PACL acl = reinterpret_cast<PACL>(aclBuf.data());
        PSECURITY_DESCRIPTOR sd = sdBuf.data();
        // The && chain stops at the first failure, which leaves status FALSE.
        if (InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) &&
            InitializeAcl(acl, static_cast<DWORD>(aclBuf.size()), ACL_REVISION) &&
            AddAccessAllowedAce(acl, ACL_REVISION, 3, admins) && SetSecurityDescriptorDacl(sd, TRUE, acl, FALSE) &&
            SetSecurityDescriptorGroup(sd, admins, FALSE) && SetSecurityDescriptorOwner(sd, admins, FALSE) &&
            IsValidSecurityDescriptor(sd)) {
            // Read maps to 1, write to 2, execute to 0 and all to 3, so the desired access 1 is
            // plain read.
            GENERIC_MAPPING mapping = {1, 2, 0, 3};
            BYTE privileges[20];
            DWORD privLen = sizeof privileges;
            DWORD granted = 0;
            // A failing AccessCheck call forces FALSE, whatever it may have written to status.
            if (!AccessCheck(sd, token, 1, &mapping, reinterpret_cast<PPRIVILEGE_SET>(privileges), &privLen,
                             &granted, &status))
                status = FALSE;
        }
    }
    // The SID and token are released before the revert, and each only when it was obtained.
    if (admins) FreeSid(admins);
    if (token) CloseHandle(token);
    if (impersonated) RevertToSelf();
    return status;
}

TEST_F(SecurityTest, CoreAdministratorCheckFollowsConfiguration) {
    const struct {
        const char* admin;
        BOOL expected;
    } cases[] = {{"1", TRUE}, {"0", FALSE}, {"1", TRUE}};
    for (const auto& c : cases) {
        ASSERT_TRUE(VxConfigSet("admin", c.admin));
        EXPECT_EQ(CoreIsAdministrator(), c.expected) << "admin=" << c.admin;
        HANDLE t = nullptr;
        // No thread token remains after each call, which shows the impersonation was reverted.
        EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &t));  // reverted
        EXPECT_EQ(GetLastError(), ERROR_NO_TOKEN);
    }
}

// ---- AccessCheck over a table of DACLs -------------------------------------------

enum class Dacl { None, Null, Empty, AllowAdmins, AllowEveryone, AllowUsers, DenyEveryoneThenAllowAdmins,
                  AllowAdminsThenDenyEveryone, AllowEveryoneInheritOnly, AllowEveryoneGenericRead };

// Expected outcome of a request for access 1 against one DACL kind, for an administrator and for a
// plain account.
struct CheckCase {
    const char* label;
    Dacl dacl;
    bool adminGranted;
    bool userGranted;
};

class AccessCheckTest : public SecurityTest {
protected:
    // Runs AccessCheck for DESIRED against a descriptor with the given DACL.
    BOOL Check(Dacl kind, DWORD desired, DWORD* grantedOut = nullptr, DWORD* error = nullptr) {
        // New SIDs and a new ACL are built on each call, so checks do not share state.
        SidHolder a, w, u;
        PSID admins = MakeSid(a, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS});
        PSID world = MakeSid(w, SECURITY_WORLD_SID_AUTHORITY, {SECURITY_WORLD_RID});
        PSID users = MakeSid(u, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS});
        alignas(8) BYTE aclBuf[256];
        PACL acl = reinterpret_cast<PACL>(aclBuf);
        // The whole 256-byte buffer is the ACL; the Empty kind keeps it with no ACEs.
        EXPECT_TRUE(InitializeAcl(acl, sizeof aclBuf, ACL_REVISION));
        switch (kind) {
            case Dacl::AllowAdmins: AddAccessAllowedAce(acl, ACL_REVISION, 3, admins); break;
            case Dacl::AllowEveryone: AddAccessAllowedAce(acl, ACL_REVISION, 3, world); break;
            // Users get only bit 1; the token tests below show both an administrator and a plain
            // account are in Users.
            case Dacl::AllowUsers: AddAccessAllowedAce(acl, ACL_REVISION, 1, users); break;
            case Dacl::DenyEveryoneThenAllowAdmins:
                AddAccessDeniedAce(acl, ACL_REVISION, 1, world);
                AddAccessAllowedAce(acl, ACL_REVISION, 3, admins);
                break;
            case Dacl::AllowAdminsThenDenyEveryone:
                AddAccessAllowedAce(acl, ACL_REVISION, 3, admins);
                AddAccessDeniedAce(acl, ACL_REVISION, 1, world);
                break;
            case Dacl::AllowEveryoneInheritOnly:
                // An inherit-only ACE is for child objects, so it grants nothing on this object:
                // the table expects denial for both accounts.
                AddAccessAllowedAceEx(acl, ACL_REVISION, INHERIT_ONLY_ACE | OBJECT_INHERIT_ACE, 3, world);
                break;
            // GENERIC_READ in the ACE is mapped through the mapping to 1, the access asked for.
            case Dacl::AllowEveryoneGenericRead: AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ, world); break;
            default: break;
        }
        SECURITY_DESCRIPTOR sd;
        InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
        // None sets no DACL, which the table expects to grant everything; Null sets a present but
        // null DACL, which does the same; every other kind attaches the ACL, and an empty one
        // grants nothing.
        if (kind == Dacl::Null) SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
        if (kind != Dacl::None && kind != Dacl::Null) SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
        // Owned by the account itself would add implicit rights; use SYSTEM.
        SidHolder s;
        // S-1-5-18, a SID the account's token does not hold as its user.
        PSID system = MakeSid(s, SECURITY_NT_AUTHORITY, {SECURITY_LOCAL_SYSTEM_RID});
        SetSecurityDescriptorOwner(&sd, system, FALSE);
        SetSecurityDescriptorGroup(&sd, system, FALSE);

        // The thread token is taken while impersonating and the thread reverts at once; the handle
        // stays usable, and AccessCheck needs an impersonation token, not the primary one.
        EXPECT_TRUE(ImpersonateSelf(SecurityImpersonation));
        HANDLE token = nullptr;
        EXPECT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
        RevertToSelf();
        GENERIC_MAPPING mapping = {1, 2, 0, 3};
        PRIVILEGE_SET privileges;
        DWORD privLen = sizeof privileges;
        // Sentinels 0xDEAD and 2 show that AccessCheck writes both outputs on grant and on denial.
        DWORD granted = 0xDEAD;
        BOOL status = 2;
        // The call itself is expected to succeed even when access is denied; denial shows only in
        // status, the granted mask and the last error.
        EXPECT_TRUE(AccessCheck(&sd, token, desired, &mapping, &privileges, &privLen, &granted, &status));
        // Read at once, before other calls can change the last error.
        if (error) *error = GetLastError();
        // None of these checks is expected to use a privilege.
        EXPECT_EQ(privileges.PrivilegeCount, 0u);
        CloseHandle(token);
        if (grantedOut) *grantedOut = granted;
        return status;
    }
};

TEST_F(AccessCheckTest, AdministratorAndPlainAccount) {
    const CheckCase cases[] = {
        {"no DACL", Dacl::None, true, true},
        {"null DACL", Dacl::Null, true, true},
        {"empty DACL", Dacl::Empty, false, false},
        {"allow Administrators", Dacl::AllowAdmins, true, false},
        {"allow Everyone", Dacl::AllowEveryone, true, true},
        {"allow Users", Dacl::AllowUsers, true, true},
        {"deny Everyone first", Dacl::DenyEveryoneThenAllowAdmins, false, false},
        {"deny Everyone after allow", Dacl::AllowAdminsThenDenyEveryone, true, false},
        {"inherit-only ACE", Dacl::AllowEveryoneInheritOnly, false, false},
        {"generic read mapped", Dacl::AllowEveryoneGenericRead, true, true},
    };
    for (const auto& c : cases) {
        for (bool admin : {true, false}) {
            // The account kind is switched through the configuration before each check; the token
            // opened in Check then reflects it.
            ASSERT_TRUE(VxConfigSet("admin", admin ? "1" : "0"));
            DWORD granted = 0, error = 0;
            BOOL status = Check(c.dacl, 1, &granted, &error);
            const bool expected = admin ? c.adminGranted : c.userGranted;
            EXPECT_EQ(status, expected ? TRUE : FALSE) << c.label << (admin ? " (admin)" : " (user)");
            // A grant reports exactly the bit asked for, 1; a denial reports 0 with
            // ERROR_ACCESS_DENIED. For Everyone denied first, bit 1 is refused before the
            // administrators' allow is reached; when the allow comes first, an administrator
            // already has bit 1.
            EXPECT_EQ(granted, expected ? 1u : 0u) << c.label;
            EXPECT_EQ(error, expected ? ERROR_SUCCESS : ERROR_ACCESS_DENIED) << c.label;
        }
    }
}

TEST_F(AccessCheckTest, MaximumAllowedReportsWhatTheDaclGives) {
    ASSERT_TRUE(VxConfigSet("admin", "0"));
    DWORD granted = 0;
    // MAXIMUM_ALLOWED gathers every bit the DACL allows for this token: the Users ACE gives the
    // plain account 1, bit 2 is not granted, and an administrators-only ACE gives it nothing.
    EXPECT_TRUE(Check(Dacl::AllowUsers, MAXIMUM_ALLOWED, &granted));
    EXPECT_EQ(granted, 1u);
    EXPECT_FALSE(Check(Dacl::AllowUsers, 2, &granted));
    EXPECT_FALSE(Check(Dacl::AllowAdmins, MAXIMUM_ALLOWED, &granted));
    ASSERT_TRUE(VxConfigSet("admin", "1"));
    EXPECT_TRUE(Check(Dacl::AllowAdmins, MAXIMUM_ALLOWED, &granted));
    // An administrator gets the whole mask 3 of the ACE.
    EXPECT_EQ(granted, 3u);
}

TEST_F(SecurityTest, AccessCheckArgumentErrors) {
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
    SidHolder h;
    PSID world = MakeSid(h, SECURITY_WORLD_SID_AUTHORITY, {SECURITY_WORLD_RID});
    GENERIC_MAPPING mapping = {1, 2, 0, 3};
    PRIVILEGE_SET ps;
    DWORD len = sizeof ps, granted = 0;
    BOOL status = FALSE;

    HANDLE primary = nullptr;
    // TOKEN_DUPLICATE is needed for the DuplicateToken calls below.
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &primary));
    SetSecurityDescriptorOwner(&sd, world, FALSE);
    SetSecurityDescriptorGroup(&sd, world, FALSE);
    // A primary token is refused; AccessCheck takes only impersonation tokens.
    EXPECT_FALSE(AccessCheck(&sd, primary, 1, &mapping, &ps, &len, &granted, &status));
    EXPECT_EQ(GetLastError(), ERROR_NO_IMPERSONATION_TOKEN);

    HANDLE imp = nullptr;
    ASSERT_TRUE(DuplicateToken(primary, SecurityImpersonation, &imp));
    // Generic bits must be mapped with MapGenericMask before the call; unmapped they give
    // ERROR_GENERIC_NOT_MAPPED.
    EXPECT_FALSE(AccessCheck(&sd, imp, GENERIC_READ, &mapping, &ps, &len, &granted, &status));
    EXPECT_EQ(GetLastError(), ERROR_GENERIC_NOT_MAPPED);
    // 4 bytes are too few for the privilege set; the call reports 8 as the size needed.
    len = 4;
    EXPECT_FALSE(AccessCheck(&sd, imp, 1, &mapping, &ps, &len, &granted, &status));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(len, 8u);
    EXPECT_TRUE(AccessCheck(&sd, imp, 1, &mapping, &ps, &len, &granted, &status));  // 8 bytes are enough
    EXPECT_TRUE(status);
    // Without an owner, the descriptor is refused as invalid.
    SetSecurityDescriptorOwner(&sd, nullptr, FALSE);
    EXPECT_FALSE(AccessCheck(&sd, imp, 1, &mapping, &ps, &len, &granted, &status));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_SECURITY_DESCR);
    EXPECT_FALSE(AccessCheck(&sd, nullptr, 1, &mapping, &ps, &len, &granted, &status));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    HANDLE ident = nullptr;
    // An anonymous-level token is below what an access check needs, so it fails with
    // ERROR_BAD_IMPERSONATION_LEVEL.
    ASSERT_TRUE(DuplicateToken(primary, SecurityAnonymous, &ident));
    SetSecurityDescriptorOwner(&sd, world, FALSE);
    EXPECT_FALSE(AccessCheck(&sd, ident, 1, &mapping, &ps, &len, &granted, &status));
    EXPECT_EQ(GetLastError(), ERROR_BAD_IMPERSONATION_LEVEL);
    // Each of the three handles must close once successfully.
    for (HANDLE t : {primary, imp, ident}) EXPECT_TRUE(CloseHandle(t));
}

TEST_F(SecurityTest, MapGenericMask) {
    // Generic read, write, execute and all map to 0x1, 0x2, 0x4 and 0xF.
    GENERIC_MAPPING m = {0x1, 0x2, 0x4, 0xF};
    const struct {
        DWORD in, out;
    } cases[] = {
        {GENERIC_READ, 0x1},
        {GENERIC_WRITE | 0x100, 0x102},
        {GENERIC_EXECUTE | GENERIC_READ, 0x5},
        {GENERIC_ALL, 0xF},
        {0x30, 0x30},
    };
    // Each generic bit is replaced by its mapping and other bits are kept: GENERIC_WRITE | 0x100
    // becomes 0x2 | 0x100 = 0x102, and 0x30 passes through unchanged.
    for (const auto& c : cases) {
        DWORD mask = c.in;
        MapGenericMask(&mask, &m);
        EXPECT_EQ(mask, c.out) << std::hex << c.in;
    }
}

// ---- tokens ---------------------------------------------------------------------

TEST_F(SecurityTest, ThreadTokenOnlyWhileImpersonatingAndPerThread) {
    HANDLE t = nullptr;
    // Before any impersonation the thread has no token.
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &t));
    EXPECT_EQ(GetLastError(), ERROR_NO_TOKEN);
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    bool otherThreadHasToken = true;
    DWORD otherError = 0;
    // Impersonation belongs to the thread: a new thread sees no token while this one impersonates.
    std::thread other([&] {
        HANDLE o = nullptr;
        otherThreadHasToken = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &o);
        otherError = GetLastError();
    });
    other.join();
    EXPECT_FALSE(otherThreadHasToken);
    EXPECT_EQ(otherError, ERROR_NO_TOKEN);

    ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &t));
    TOKEN_TYPE type{};
    DWORD len = 0;
    ASSERT_TRUE(GetTokenInformation(t, TokenType, &type, sizeof type, &len));
    EXPECT_EQ(type, TokenImpersonation);
    SECURITY_IMPERSONATION_LEVEL level{};
    ASSERT_TRUE(GetTokenInformation(t, TokenImpersonationLevel, &level, sizeof level, &len));
    EXPECT_EQ(level, SecurityImpersonation);
    EXPECT_TRUE(CloseHandle(t));
    // A handle that is already closed cannot be closed again.
    EXPECT_FALSE(CloseHandle(t));

    EXPECT_TRUE(RevertToSelf());
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &t));
    EXPECT_EQ(GetLastError(), ERROR_NO_TOKEN);
    EXPECT_TRUE(RevertToSelf());  // reverting twice is harmless

    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &t));
    ASSERT_TRUE(GetTokenInformation(t, TokenType, &type, sizeof type, &len));
    EXPECT_EQ(type, TokenPrimary);
    // A primary token has no impersonation level, so this query fails.
    EXPECT_FALSE(GetTokenInformation(t, TokenImpersonationLevel, &level, sizeof level, &len));
    HANDLE dup = nullptr;
    EXPECT_FALSE(DuplicateToken(t, SecurityImpersonation, &dup));  // no TOKEN_DUPLICATE right
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(t);
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE, &t));
    EXPECT_FALSE(GetTokenInformation(t, TokenType, &type, sizeof type, &len));  // no TOKEN_QUERY right
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(t);
    // 0x4444 is not a process handle, so the call fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x4444)), TOKEN_QUERY, &t));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SecurityTest, TokenUserAndGroupsAreSelfContained) {
    HANDLE t = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &t));
    DWORD len = 0;
    // A null buffer of size 0 probes for the size needed.
    EXPECT_FALSE(GetTokenInformation(t, TokenUser, nullptr, 0, &len));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // TOKEN_USER (16) + S-1-5-21-a-b-c-1001 (8 + 5 * 4 = 28).
    EXPECT_EQ(len, 44u);
    std::vector<BYTE> buf(len);
    ASSERT_TRUE(GetTokenInformation(t, TokenUser, buf.data(), len, &len));
    auto* user = reinterpret_cast<TOKEN_USER*>(buf.data());
    // The SID is placed in the same buffer right after the 16-byte TOKEN_USER, so the result needs
    // no other memory.
    EXPECT_EQ(static_cast<BYTE*>(user->User.Sid), buf.data() + 16);
    EXPECT_EQ(*GetSidSubAuthorityCount(user->User.Sid), 5);
    // The first sub-authority is 21; the last RID is 1001.
    EXPECT_EQ(*GetSidSubAuthority(user->User.Sid, 0), SECURITY_NT_NON_UNIQUE);
    EXPECT_EQ(*GetSidSubAuthority(user->User.Sid, 4), 1001u);

    SidHolder h;
    PSID admins = MakeSid(h, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS});
    // The token opened before the loop is queried after each change of the setting; the group list
    // follows the current setting.
    for (bool admin : {true, false}) {
        ASSERT_TRUE(VxConfigSet("admin", admin ? "1" : "0"));
        len = 0;
        EXPECT_FALSE(GetTokenInformation(t, TokenGroups, nullptr, 0, &len));
        // Header 8 + records 16 each + SIDs: Everyone 12, Users 16, Interactive 12,
        // Authenticated Users 12, and Administrators 16 for an administrator.
        const DWORD expected = admin ? 8 + 5 * 16 + 12 + 16 + 16 + 12 + 12 : 8 + 4 * 16 + 12 + 16 + 12 + 12;
        EXPECT_EQ(len, expected);
        buf.assign(len, 0);
        ASSERT_TRUE(GetTokenInformation(t, TokenGroups, buf.data(), len, &len));
        auto* groups = reinterpret_cast<TOKEN_GROUPS*>(buf.data());
        bool hasAdmins = false;
        for (DWORD i = 0; i < groups->GroupCount; ++i) {
            EXPECT_TRUE(groups->Groups[i].Attributes & SE_GROUP_ENABLED);
            BYTE* sid = static_cast<BYTE*>(groups->Groups[i].Sid);
            // Each SID must lie after the group records and end inside the buffer.
            EXPECT_GE(sid, buf.data() + 8 + groups->GroupCount * 16);
            EXPECT_LE(sid + GetLengthSid(sid), buf.data() + buf.size());
            hasAdmins |= EqualSid(sid, admins) != FALSE;
        }
        EXPECT_EQ(hasAdmins, admin);
    }
    CloseHandle(t);
}

TEST_F(SecurityTest, CheckTokenMembership) {
    SidHolder a, w;
    PSID admins = MakeSid(a, SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS});
    PSID world = MakeSid(w, SECURITY_WORLD_SID_AUTHORITY, {SECURITY_WORLD_RID});
    for (bool admin : {true, false}) {
        ASSERT_TRUE(VxConfigSet("admin", admin ? "1" : "0"));
        // Sentinel 2 shows the call writes a plain TRUE or FALSE.
        BOOL member = 2;
        // A null token checks the caller's own identity: Administrators follows the setting, while
        // Everyone always matches.
        ASSERT_TRUE(CheckTokenMembership(nullptr, admins, &member));
        EXPECT_EQ(member, admin ? TRUE : FALSE);
        ASSERT_TRUE(CheckTokenMembership(nullptr, world, &member));
        EXPECT_TRUE(member);
    }
    HANDLE primary = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &primary));
    BOOL member = FALSE;
    // A primary token is refused with ERROR_NO_IMPERSONATION_TOKEN.
    EXPECT_FALSE(CheckTokenMembership(primary, world, &member));
    EXPECT_EQ(GetLastError(), ERROR_NO_IMPERSONATION_TOKEN);
    CloseHandle(primary);
}

// ---- user name and profile ---------------------------------------------------------

TEST_F(SecurityTest, GetUserNameSizeProbe) {
    // C3 BC is the UTF-8 form of one character, so the name has 6 characters and needs 7 with the
    // terminator.
    ASSERT_TRUE(VxConfigSet("user", "J\xC3\xBCrgen"));  // UTF-8 in the configuration
    struct Case {
        bool buffer;
        DWORD size;
        BOOL ok;
        DWORD sizeAfter;
    };
    const Case cases[] = {
        {false, 0, FALSE, 7}, {true, 0, FALSE, 7}, {true, 6, FALSE, 7}, {true, 7, TRUE, 7}, {true, 64, TRUE, 7},
    };
    for (const auto& c : cases) {
        WCHAR buf[64];
        // The '#' fill shows a failed call leaves the buffer untouched.
        std::fill(std::begin(buf), std::end(buf), u'#');
        DWORD size = c.size;
        // Cleared first, so the error seen afterwards comes from this call.
        SetLastError(0);
        EXPECT_EQ(GetUserNameW(c.buffer ? buf : nullptr, &size), c.ok) << c.size;
        EXPECT_EQ(size, c.sizeAfter) << c.size;
        if (c.ok) {
            EXPECT_EQ(std::u16string(buf), u"J\u00fcrgen");
        } else {
            EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
            EXPECT_EQ(buf[0], u'#');
        }
    }
    char a[16];
    DWORD size = sizeof a;
    ASSERT_TRUE(GetUserNameA(a, &size));
    // In the ANSI form the two UTF-8 bytes become the single byte 0xFC; the size is again 7 with
    // the terminator.
    EXPECT_EQ(std::string(a), "J\xFCrgen");
    EXPECT_EQ(size, 7u);
}

TEST_F(SecurityTest, UserProfileDirectoryFromConfiguration) {
    ASSERT_TRUE(VxConfigSet("profile", "C:\\Users\\anna"));
    HANDLE t = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &t));
    DWORD size = 0;
    // The probe reports 14: 13 characters of C:\Users\anna plus the terminator.
    EXPECT_FALSE(GetUserProfileDirectoryW(t, nullptr, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, 14u);  // "C:\Users\anna" + terminator
    WCHAR buf[MAX_PATH];
    // One short of 14: the call fails and again reports the size needed.
    size = 13;
    EXPECT_FALSE(GetUserProfileDirectoryW(t, buf, &size));
    EXPECT_EQ(size, 14u);
    size = MAX_PATH;
    ASSERT_TRUE(GetUserProfileDirectoryW(t, buf, &size));
    EXPECT_EQ(std::u16string(buf), u"C:\\Users\\anna");
    size = MAX_PATH;
    // 0x4444 is not a token handle.
    EXPECT_FALSE(GetUserProfileDirectoryW(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x4444)), buf, &size));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(t);
}

TEST_F(SecurityTest, UserEnvIsLoadableByName) {
    HMODULE m = LoadLibraryW(u"UserEnv.dll");
    ASSERT_NE(m, nullptr);
    using Fn = BOOL(WINAPI*)(HANDLE, LPWSTR, LPDWORD);
    // The address is cast through void* to the function type before the call.
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, "GetUserProfileDirectoryW")));
    ASSERT_NE(fn, nullptr);
    // The thread token of an impersonating thread works as well as the process token.
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    HANDLE t = nullptr;
    ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &t));
    WCHAR buf[MAX_PATH];
    DWORD size = MAX_PATH;
    ASSERT_TRUE(fn(t, buf, &size));
    EXPECT_EQ(std::u16string(buf), u"C:\\Users\\user");  // the default configuration
    CloseHandle(t);
    // The token is closed before reverting, then the library is released.
    RevertToSelf();
    FreeLibrary(m);
}

TEST_F(SecurityTest, ShellFolders) {
    struct Case {
        int csidl;
        const char16_t* path;
    };
    const Case cases[] = {
        {CSIDL_APPDATA, u"C:\\Users\\user\\AppData\\Roaming"},
        {CSIDL_LOCAL_APPDATA, u"C:\\Users\\user\\AppData\\Local"},
        {CSIDL_COMMON_APPDATA, u"C:\\ProgramData"},
        {CSIDL_WINDOWS, u"C:\\Windows"},
        {CSIDL_SYSTEM, u"C:\\Windows\\System32"},
    };
    for (const auto& c : cases) {
        WCHAR buf[MAX_PATH];
        EXPECT_EQ(SHGetFolderPathW(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, buf), S_OK) << c.csidl;
        EXPECT_EQ(std::u16string(buf), c.path);
    }
    // The documents folder does not exist in a fresh machine until asked to be created.
    WCHAR buf[MAX_PATH];
    // S_FALSE still returns the path, although the folder is not there yet.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, buf), S_FALSE);
    EXPECT_EQ(std::u16string(buf), u"C:\\Users\\user\\Documents");
    // CSIDL_FLAG_CREATE makes the folder on the host and returns S_OK.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, buf), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(Host(u"C:\\Users\\user\\Documents")));
    // 0x7F is not a folder this call knows, so it returns E_INVALIDARG.
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7F, nullptr, 0, buf), E_INVALIDARG);
}

TEST_F(SecurityTest, SetFileSecurityAcceptsExistingFiles) {
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    // Only the return value and the error are checked: an existing folder is accepted, and a
    // missing path gives ERROR_FILE_NOT_FOUND.
    EXPECT_TRUE(SetFileSecurityW(u"C:\\Windows", DACL_SECURITY_INFORMATION, &sd));
    EXPECT_FALSE(SetFileSecurityW(u"C:\\NoSuchFolder", DACL_SECURITY_INFORMATION, &sd));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
