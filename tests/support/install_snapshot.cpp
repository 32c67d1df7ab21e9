// Whole-machine snapshots of what the driver controls (see install_snapshot.h).
#include "tests/support/install_snapshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

// Wp points into the string's own buffer and is valid only while that string lives; U16 copies
// characters up to the first null.
const WCHAR* Wp(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
std::u16string U16(const WCHAR* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

// ASCII as it is, anything else as \uXXXX.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(char(c));
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", unsigned(c));
            out += code;
        }
    }
    return out;
}

std::string Checksum(const std::vector<unsigned char>& bytes) {
    // 32-bit FNV-1a over every byte. An empty file never enters the loop and reads "size 0 fnv
    // 811C9DC5", the starting value itself.
    uint32_t h = 2166136261u;
    for (unsigned char b : bytes) h = (h ^ b) * 16777619u;
    char text[40];
    std::snprintf(text, sizeof text, "size %zu fnv %08X", bytes.size(), unsigned(h));
    return text;
}

std::string Hex(const BYTE* data, DWORD n) {
    std::string out;
    char byte[4];
    for (DWORD i = 0; i < n; ++i) {
        // Two uppercase digits per byte, with no separators: {0x01, 0xAB} gives "01AB".
        std::snprintf(byte, sizeof byte, "%02X", data[i]);
        out += byte;
    }
    return out;
}

bool ReadWhole(const std::u16string& path, std::vector<unsigned char>* bytes) {
    // False only when the file cannot be opened. Chunks are appended until a read returns zero
    // bytes or fails, and whatever was read by then is kept.
    HANDLE h = CreateFileW(Wp(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bytes->clear();
    unsigned char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got) bytes->insert(bytes->end(), buffer, buffer + got);
    CloseHandle(h);
    return true;
}

bool HasIniExtension(const std::u16string& name) {
    // The extension is taken after the last dot and lowered for ASCII letters only: "SETUP.INI"
    // and "a.b.Rsd" match, while "README" and "name." do not.
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos) return false;
    std::u16string ext = name.substr(dot + 1);
    for (char16_t& c : ext)
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    for (const char16_t* e : {u"ini", u"rsb", u"rsd", u"rsq", u"rsr", u"lst"})
        if (ext == e) return true;
    return false;
}

// Each key of an initialisation-style file as "file [section] key=value".
void IniLines(const std::string& file, const std::vector<unsigned char>& bytes, std::vector<std::string>* lines) {
    std::string section;
    std::string text(bytes.begin(), bytes.end());
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // A header is recorded on its own, so an empty section still shows. Keys before any header
        // get an empty section. Lines are not trimmed, so comment lines and spacing count as keys.
        if (line.front() == '[' && line.back() == ']') {
            section = line;
            lines->push_back(file + " " + section);
            continue;
        }
        lines->push_back(file + " " + section + " " + line);
    }
}

void FolderLines(const SnapshotFolder& folder, std::vector<std::string>* lines) {
    std::vector<std::u16string> patterns = folder.names;
    // No names means every entry. Each pattern is applied again inside subfolders, so recursion
    // reaches only subfolders whose own names match one.
    if (patterns.empty()) patterns.push_back(u"*");
    for (const std::u16string& pattern : patterns) {
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW(Wp(folder.path + u"\\" + pattern), &found);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            const std::u16string name = U16(found.cFileName);
            if (name == u"." || name == u"..") continue;
            const std::u16string path = folder.path + u"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                lines->push_back("dir " + Narrow(path));
                if (folder.recurse) FolderLines({path, folder.names, true}, lines);
                continue;
            }
            std::vector<unsigned char> bytes;
            // An unreadable file still gets a line, so its presence is compared even though its
            // content is not.
            if (!ReadWhole(path, &bytes)) {
                lines->push_back("file " + Narrow(path) + " unreadable");
            } else if (HasIniExtension(name)) {
                lines->push_back("file " + Narrow(path));
                IniLines(Narrow(path), bytes, lines);
            } else {
                lines->push_back("file " + Narrow(path) + " " + Checksum(bytes));
            }
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
}

std::string ValueText(DWORD type, const BYTE* data, DWORD n) {
    // Strings are decoded only with an even byte count, and their trailing nulls are dropped.
    // Anything else prints its numeric type, then hex up to 32 bytes or a checksum beyond that: a
    // REG_DWORD of 1 reads "type 4 01000000".
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && n % 2 == 0) {
        std::u16string s(reinterpret_cast<const char16_t*>(data), n / 2);
        while (!s.empty() && s.back() == 0) s.pop_back();
        return "sz \"" + Narrow(s) + "\"";
    }
    char head[32];
    std::snprintf(head, sizeof head, "type %lu ", static_cast<unsigned long>(type));
    if (n <= 32) return head + Hex(data, n);
    return head + Checksum(std::vector<unsigned char>(data, data + n));
}

void PrinterDataLines(const SnapshotScope& scope, std::vector<std::string>* lines) {
    std::vector<WCHAR> name(1024);
    std::vector<BYTE> data(1 << 20);
    // Enumeration by index stops at the first call that does not succeed: the end of the list, or
    // a name over 1024 WCHARs or data over 1 MiB.
    for (DWORD i = 0;; ++i) {
        DWORD nameBytes = 0, type = 0, dataBytes = 0;
        const DWORD rc = EnumPrinterDataW(scope.printer, i, name.data(), DWORD(name.size() * sizeof(WCHAR)), &nameBytes,
                                          &type, data.data(), DWORD(data.size()), &dataBytes);
        if (rc != ERROR_SUCCESS) break;
        const std::u16string value = U16(name.data());
        if (std::find(scope.skipValues.begin(), scope.skipValues.end(), value) != scope.skipValues.end()) {
            lines->push_back("printerdata " + Narrow(value) + " (not compared)");
            continue;
        }
        lines->push_back("printerdata " + Narrow(value) + " " + ValueText(type, data.data(), dataBytes));
    }
}

void KeyLines(HKEY root, const std::u16string& path, std::vector<std::string>* lines) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, Wp(path), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    // The label reads HKLM whatever root is passed; TakeSnapshot passes only HKEY_LOCAL_MACHINE. A
    // key that cannot be opened adds nothing.
    lines->push_back("key HKLM\\" + Narrow(path));
    std::vector<WCHAR> name(1024);
    std::vector<BYTE> data(1 << 16);
    for (DWORD i = 0;; ++i) {
        // Both sizes are reset on each call, because RegEnumValueW overwrites them with the
        // lengths it returned.
        DWORD chars = DWORD(name.size()), type = 0, bytes = DWORD(data.size());
        if (RegEnumValueW(key, i, name.data(), &chars, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS) break;
        lines->push_back("value HKLM\\" + Narrow(path) + " " + Narrow(U16(name.data())) + " " +
                         ValueText(type, data.data(), bytes));
    }
    std::vector<std::u16string> subKeys;
    for (DWORD i = 0;; ++i) {
        DWORD chars = DWORD(name.size());
        if (RegEnumKeyExW(key, i, name.data(), &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subKeys.push_back(U16(name.data()));
    }
    // The key is closed before recursing, so open handles do not pile up down the tree.
    RegCloseKey(key);
    for (const std::u16string& sub : subKeys) KeyLines(root, path + u"\\" + sub, lines);
}

}  // namespace

std::string TakeSnapshot(const SnapshotScope& scope) {
    std::vector<std::string> lines;
    for (const SnapshotFolder& folder : scope.folders) FolderLines(folder, &lines);
    if (scope.printer) PrinterDataLines(scope, &lines);
    for (const std::u16string& key : scope.hklmKeys) KeyLines(HKEY_LOCAL_MACHINE, key, &lines);
    // Sorting makes the text independent of scope order and of enumeration order, so two snapshots
    // compare as plain strings.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

std::string GoldenSnapshot(const std::string& path, const std::string& actual) {
    // The temporary stream closes at the end of this statement. With the variable set, the read
    // below therefore returns exactly actual, and the comparison passes while the file is
    // refreshed; a missing file gives "".
    if (std::getenv("VDLX_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << actual;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testsupport
