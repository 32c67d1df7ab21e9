// File mapping: views that outlive their handles, the empty-file refusal,
// access checks, offsets and memory not backed by a file.
#include <cstring>
#include <string>

#include "tests/support/machine_fixture.h"

namespace {

class MappingTest : public testsupport::MachineTest {
protected:
    // OpenRead gives read access and lets others read. OpenReadWrite gives read and write with no
    // sharing, which a PAGE_READWRITE mapping needs.
    static HANDLE OpenRead(const char16_t* path) {
        return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    }
    static HANDLE OpenReadWrite(const char16_t* path) {
        return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }
};

TEST_F(MappingTest, ViewStaysValidAfterBothHandlesAreClosed) {
    // The file is then opened by a differently cased path. Its 17 bytes are "*Model: " (8), the
    // quoted Sample (8) and the newline (1).
    WriteHostFile(Host(u"C:\\Models\\m.txt"), "*Model: \"Sample\"\n");
    HANDLE file = OpenRead(u"C:\\models\\M.TXT");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD size = GetFileSize(file, nullptr);
    ASSERT_EQ(size, 17u);
    HANDLE map = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(map, nullptr);
    // A new unnamed mapping leaves the last error at NO_ERROR on success.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    // A size of 0 maps the whole mapping, which here is the whole file.
    const char* view = static_cast<const char*>(MapViewOfFile(map, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    // Both handles close before the view is read; the view alone keeps the pages.
    EXPECT_TRUE(CloseHandle(map));
    EXPECT_TRUE(CloseHandle(file));
    // The file may even go away: the view keeps its pages.
    ASSERT_TRUE(DeleteFileW(u"C:\\Models\\m.txt"));
    EXPECT_EQ(std::string(view, size), "*Model: \"Sample\"\n");
    EXPECT_TRUE(UnmapViewOfFile(view));
    // A second unmap of the same address fails with ERROR_INVALID_ADDRESS.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

// A maximum size of 0 means the file's own size, which for an empty file is zero bytes.
// CreateFileMappingW refuses that with ERROR_FILE_INVALID. SetLastError(0) first makes sure the
// error comes from this call.
TEST_F(MappingTest, EmptyFileCannotBeMapped) {
    WriteHostFile(Host(u"C:\\empty.bin"), "");
    HANDLE file = OpenRead(u"C:\\empty.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 0u);
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
    CloseHandle(file);
}

// Failure is reported by nullptr, unlike CreateFileW's INVALID_HANDLE_VALUE. INVALID_HANDLE_VALUE
// as the file asks for memory not backed by a file, which needs a nonzero size. Size 7 is one byte
// past the 6-byte file, and a read-only mapping cannot grow the file.
TEST_F(MappingTest, CreateFailuresReturnNullNotInvalidHandle) {
    WriteHostFile(Host(u"C:\\data.bin"), "abcdef");
    HANDLE ro = OpenRead(u"C:\\data.bin");
    ASSERT_NE(ro, INVALID_HANDLE_VALUE);
    HANDLE wo = CreateFileW(u"C:\\data.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(wo, INVALID_HANDLE_VALUE);
    const struct {
        const char* name;
        HANDLE file;
        DWORD protect;
        DWORD sizeLow;
        DWORD error;
    } cases[] = {
        {"closed handle", reinterpret_cast<HANDLE>(0x7FFFFFF4), PAGE_READONLY, 0, ERROR_INVALID_HANDLE},
        {"null handle", nullptr, PAGE_READONLY, 0, ERROR_INVALID_HANDLE},
        {"writable view of a read-only handle", ro, PAGE_READWRITE, 0, ERROR_ACCESS_DENIED},
        {"handle without read access", wo, PAGE_READONLY, 0, ERROR_ACCESS_DENIED},
        {"unknown protection", ro, 0x40000, 0, ERROR_INVALID_PARAMETER},
        {"read-only mapping larger than the file", ro, PAGE_READONLY, 7, ERROR_NOT_ENOUGH_MEMORY},
        {"memory mapping without a size", INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so each error seen belongs to that case's call.
        SetLastError(0);
        EXPECT_EQ(CreateFileMappingW(c.file, nullptr, c.protect, 0, c.sizeLow, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    CloseHandle(ro);
    CloseHandle(wo);
    // No refused call may change the file.
    EXPECT_EQ(ReadHostFile(Host(u"C:\\data.bin")), "abcdef");
}

// These are views of a 6-byte read-only mapping. 7 bytes is one past its end. 4096 is not on the
// offset granularity. 65536 is on it, so that offset fails only because it lies past the 6 bytes.
TEST_F(MappingTest, ViewAccessMustFitTheMapping) {
    WriteHostFile(Host(u"C:\\data.bin"), "abcdef");
    HANDLE file = OpenRead(u"C:\\data.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE map = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(map, nullptr);
    const struct {
        const char* name;
        DWORD access;
        DWORD offset;
        SIZE_T bytes;
        DWORD error;
    } cases[] = {
        {"write view of a read-only mapping", FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
        {"all access of a read-only mapping", FILE_MAP_ALL_ACCESS, 0, 0, ERROR_ACCESS_DENIED},
        {"more bytes than the mapping", FILE_MAP_READ, 0, 7, ERROR_ACCESS_DENIED},
        {"offset not on the granularity", FILE_MAP_READ, 4096, 0, ERROR_MAPPED_ALIGNMENT},
        {"offset past the mapping", FILE_MAP_READ, 65536, 0, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapViewOfFile(map, c.access, 0, c.offset, c.bytes), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A file handle where a mapping handle belongs fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr);  // a file is no mapping
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // A copy-on-write view may be written without touching the file.
    char* copy = static_cast<char*>(MapViewOfFile(map, FILE_MAP_COPY, 0, 0, 3));
    ASSERT_NE(copy, nullptr);
    copy[0] = 'Z';
    EXPECT_EQ(std::string(copy, 3), "Zbc");
    EXPECT_TRUE(UnmapViewOfFile(copy));
    CloseHandle(map);
    CloseHandle(file);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\data.bin")), "abcdef");
}

TEST_F(MappingTest, ViewAtAnOffset) {
    // 70000 bytes, with markers at 65536 and at the last byte, 69999. A view from offset 65536
    // with length 0 reaches the end of the mapping. So 'H' is at view[0] and 'E' at view[4463].
    std::string bytes(70000, '.');
    bytes[65536] = 'H';
    bytes[69999] = 'E';
    WriteHostFile(Host(u"C:\\long.bin"), bytes);
    HANDLE file = OpenRead(u"C:\\long.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE map = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(map, nullptr);
    const char* view = static_cast<const char*>(MapViewOfFile(map, FILE_MAP_READ, 0, 65536, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[0], 'H');
    EXPECT_EQ(view[69999 - 65536], 'E');
    EXPECT_TRUE(UnmapViewOfFile(view));
    CloseHandle(map);
    CloseHandle(file);
}

TEST_F(MappingTest, WritableMappingWritesTheFileAndMayGrowIt) {
    WriteHostFile(Host(u"C:\\rw.bin"), "hello");
    HANDLE file = OpenReadWrite(u"C:\\rw.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Asking for an 8-byte PAGE_READWRITE mapping over the 5-byte file extends it to 8 before any
    // view exists. The 8 written bytes reach the host once the view is unmapped and the handles
    // are closed.
    HANDLE map = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 8, nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(GetFileSize(file, nullptr), 8u);  // grown to the mapping size
    char* view = static_cast<char*>(MapViewOfFile(map, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    std::memcpy(view, "HELLO!!!", 8);
    EXPECT_TRUE(UnmapViewOfFile(view));
    CloseHandle(map);
    CloseHandle(file);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\rw.bin")), "HELLO!!!");
}

TEST_F(MappingTest, MemoryMappingViewsShareTheirPages) {
    // INVALID_HANDLE_VALUE as the file gives 4096 bytes of zeroed memory. Its two views sit at
    // different addresses yet share pages, so a write through a shows through b. Closing the
    // mapping handle keeps both views valid until each is unmapped.
    HANDLE map = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    ASSERT_NE(map, nullptr);
    char* a = static_cast<char*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    char* b = static_cast<char*>(MapViewOfFile(map, FILE_MAP_READ, 0, 0, 4096));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b[100], 0);  // starts zeroed
    a[100] = 42;
    EXPECT_EQ(b[100], 42);
    EXPECT_TRUE(CloseHandle(map));
    EXPECT_EQ(b[100], 42);
    EXPECT_TRUE(UnmapViewOfFile(a));
    EXPECT_TRUE(UnmapViewOfFile(b));
}

}  // namespace
