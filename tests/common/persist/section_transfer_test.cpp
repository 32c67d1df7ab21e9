// The settings-file section transfer: which settings each flag word writes
// and reads, the header keys and their checks, the locked-setting check, the
// section rewrite that keeps every other section, the free-size sections, the
// module events, the printer lock settings, the printer-level text and the
// secrets that never reach a file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/setting_ini.h"
#include "common/persist/setting_selection.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"
#include "tests/support/model_image_support.h"

namespace {

using namespace core;
using Keys = std::map<std::string, std::string>;
using IdSet = std::set<uint32_t>;

constexpr const char16_t* kFile = u"C:\\vdlx\\user.rst";

// Copies each UTF-16 unit into a char by truncation, so only ASCII names come through unchanged. A
// null pointer gives an empty string.
std::string Narrow(const WCHAR* w) {
    std::string s;
    for (; w && *w; ++w) s += char(*w);
    return s;
}

// The "key=value" lines of one section of a file's text, in order.
std::vector<std::pair<std::string, std::string>> SectionLines(const std::string& text, const std::string& section) {
    // Splits the text on CRLF; a last line without CRLF ends at text.size(). A line starting with
    // '[' switches `in` on an exact, case-sensitive match of the bracketed name and off for any
    // other section. Every "[name]" block of that name contributes. Lines without '=' are skipped.
    // The key is everything before the first '=', so a value may itself hold '='.
    std::vector<std::pair<std::string, std::string>> lines;
    bool in = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find("\r\n", pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        // Steps past the CRLF. On the last line this moves pos beyond text.size(), which ends the
        // loop.
        pos = eol + 2;
        if (!line.empty() && line[0] == '[') {
            in = line == "[" + section + "]";
            continue;
        }
        size_t eq = line.find('=');
        if (in && eq != std::string::npos) lines.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return lines;
}

// Builds on the settings-context fixture (ctx_) and adds helpers. They turn a written file back
// into setting ids, pick expected ids from the setting table, and compare the two sets.
class TransferTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        // Transfers refuse paths without a drive letter, and kFile lives in this directory, so it
        // must exist before any write.
        ASSERT_TRUE(CreateDirectoryW(u"C:\\vdlx", nullptr));
    }
    // The printer's data directory, made as the driver's installation makes it.
    std::u16string DataFile(const char16_t* name) {
        WCHAR path[MAX_PATH + 1] = {};
        // BuildDataDirPath fills the path from the context, and EXPECT_NE checks it produced
        // something. The host-side parent directories are then created, so a whole save can put
        // the printer-level text there.
        BuildDataDirPath(path, MAX_PATH, name, ctx_);
        EXPECT_NE(path[0], 0);
        std::filesystem::create_directories(std::filesystem::path(Host(path)).parent_path());
        return path;
    }
    std::string FileText(const char16_t* path = kFile) { return ReadHostFile(Host(path)); }
    void PutFile(const std::string& bytes, const char16_t* path = kFile) { WriteHostFile(Host(path), bytes); }
    // Reads the setting through the context and keeps only the low 32 bits.
    uint32_t Value(uint16_t id) { return uint32_t(GetSettingValue(ctx_, id)); }
    SettingDescriptor* D(uint16_t id) { return FindContextSetting(ctx_, id); }
    std::string Lang() { return Narrow(GetLanguageSection(ctx_)); }

    // The id a key of a written section stands for.
    uint32_t IdOfKey(const std::string& key) {
        if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos) return uint32_t(std::stoul(key));
        std::u16string w(key.begin(), key.end());
        const StaticSettingDescriptor* s = FindStaticSettingByName(w.c_str());
        return s ? uint32_t(s->id) : 0;
    }
    // The ids of a written section's keys; a name that several settings
    // share stands for the next of them in table order.
    IdSet WrittenIds(const std::string& section) {
        // For each key name, the ids that carry it, in table order. A name shared by several
        // settings gets several entries.
        std::map<std::string, std::vector<uint32_t>> byName;
        for (int i = 0; i < ctx_->settingTable->count; ++i) {
            uint32_t id = uint32_t(ctx_->settingTable->items[i].id);
            if (const WCHAR* n = GetSettingKeyName(ctx_->settingTable, uint16_t(id))) byName[Narrow(n)].push_back(id);
        }
        IdSet ids;
        uint32_t last = 0;
        // Header keys (prefix "Rst") are left out. A purely numeric key is the id itself. A name
        // takes its first candidate above the previous line's id. For example, with a name held by
        // ids 40 and 90 and a previous line of id 50, the name counts as 90.
        for (auto& [k, v] : SectionLines(FileText(), section)) {
            if (k.rfind("Rst", 0) == 0) continue;
            uint32_t id = 0;
            if (k.find_first_not_of("0123456789") == std::string::npos) id = uint32_t(std::stoul(k));
            for (uint32_t candidate : byName[k])
                if (candidate > last) {
                    id = candidate;
                    break;
                }
            // Written lines must come in strictly rising id order. A name that resolves to no
            // later candidate leaves id at 0 or at a repeated value, and this check fails.
            EXPECT_GT(id, last) << k << ": lines in table order";
            last = id;
            ids.insert(id);
        }
        return ids;
    }
    // Keeps "key=value" for the Rst-prefixed lines in file order. Comparing with a vector
    // therefore checks values, order and count at once.
    std::vector<std::string> HeaderKeys(const std::string& section) {
        std::vector<std::string> keys;
        for (auto& [k, v] : SectionLines(FileText(), section))
            if (k.rfind("Rst", 0) == 0) keys.push_back(k + "=" + v);
        return keys;
    }
    // A section that names every setting of the table (texts "T", numbers
    // "1"), under a header that matches the context.
    std::string FullSection(const std::string& name, bool header = true) {
        // The optional header copies the values a matching read accepts. RstLanguage takes the low
        // 16 bits of the context's language id, so it follows whatever the test set beforehand.
        std::string s = "[" + name + "]\r\n";
        if (header)
            s += "RstVersion=332\r\nRstMachine=117\r\nRstLanguage=" + std::to_string(Value(sid::rdmLanguageID) & 0xFFFF) +
                 "\r\nRstOSKind=2\r\n";
        for (int i = 0; i < ctx_->settingTable->count; ++i) {
            const SettingDescriptor& d = ctx_->settingTable->items[i];
            const WCHAR* name16 = GetSettingKeyName(ctx_->settingTable, uint16_t(d.id));
            // A setting without a key name is written by number only for ids up to 34 and skipped
            // otherwise. This is the same rule Named applies when picking expected ids.
            std::string key = name16 ? Narrow(name16) : (d.id <= 34 ? std::to_string(d.id) : "");
            if (key.empty()) continue;
            unsigned t = SettingTypeOf(d.typeWord);
            // Type codes 7 through 15 are treated as text and get "T"; every other setting gets
            // "1".
            s += key + "=" + ((t >= 7 && t <= 15) ? "T" : "1") + "\r\n";
        }
        return s;
    }
    void ClearChangeMarks() {
        // Clears kFlagChangeMark on every descriptor, so that after a read MarkedIds shows exactly
        // the settings that read touched.
        for (int i = 0; i < ctx_->settingTable->count; ++i) ctx_->settingTable->items[i].flags &= ~kFlagChangeMark;
    }
    IdSet MarkedIds() {
        IdSet ids;
        for (int i = 0; i < ctx_->settingTable->count; ++i)
            if (ctx_->settingTable->items[i].flags & kFlagChangeMark) ids.insert(uint32_t(ctx_->settingTable->items[i].id));
        return ids;
    }
    bool Named(uint32_t id) {
        // A setting can appear in a file only with a key name or as one of the numbered ids 1 to
        // 34. Where uses this to keep expected sets to settings a file can name.
        return GetSettingKeyName(ctx_->settingTable, uint16_t(id)) != nullptr || (id >= 1 && id <= 34);
    }
public:
    // Public because the row lambdas get a TransferTest& and call Group through it; a protected
    // member is not reachable that way from the test body. A missing descriptor counts as outside
    // every group.
    bool Group(uint32_t id, uint64_t group) {
        SettingDescriptor* d = D(uint16_t(id));
        return d && (d->flags & group);
    }
protected:
    // Every id of the table for which pred holds.
    IdSet Where(const std::function<bool(uint32_t)>& pred) {
        // Walks the table in order and keeps the named ids the predicate accepts, giving the
        // expected set for a row.
        IdSet ids;
        for (int i = 0; i < ctx_->settingTable->count; ++i) {
            uint32_t id = uint32_t(ctx_->settingTable->items[i].id);
            if (Named(id) && pred(id)) ids.insert(id);
        }
        return ids;
    }
    static std::string Diff(const IdSet& got, const IdSet& want) {
        // Lists " +id" for each id found but not expected and " -id" for each id expected but not
        // found, to make failed set comparisons readable.
        std::string out;
        for (uint32_t id : got)
            if (!want.count(id)) out += " +" + std::to_string(id);
        for (uint32_t id : want)
            if (!got.count(id)) out += " -" + std::to_string(id);
        return out;
    }
};

// Inclusive on both ends, so In(id, 1233, 1248) covers 16 ids.
bool In(uint32_t id, uint32_t a, uint32_t b) { return id >= a && id <= b; }
bool Auth(uint32_t id) { return In(id, 1143, 1145) || id == 1148; }
bool LockInfo(uint32_t id) { return In(id, 1233, 1248); }
// Password is a subset of JobSpecific. Rows that exclude only Password therefore let the other
// job-specific ids (608, 609, 681, 683) through.
bool Password(uint32_t id) { return id == 207 || id == 208 || id == 610 || id == 682 || id == 1146 || id == 1147; }
bool JobSpecific(uint32_t id) { return Password(id) || id == 608 || id == 609 || In(id, 681, 683); }
// The two id ranges the whole-file rows draw from. The 0x1000 rows use only the upper one.
bool Walked(uint32_t id) { return In(id, 1, 717) || In(id, 936, 1292); }
bool StampWord(uint32_t id) { return In(id, 1052, 1062); }
// The user's accounting code is never written into a file nor taken from one.
bool AccountingCode(uint32_t id) { return id == sid::rdmUserCode; }
// The cover and chapter rules keep the design trays out of every transfer.
bool DesignTray(uint32_t id) { return In(id, 1031, 1039); }

// ---- which settings each flag word takes ------------------------------------------------------

TEST_F(TransferTest, KeySetsPerFlagWord) {
    // One flag word, the section its write lands in, the predicate that picks the expected
    // settings, and the header keys the written section must start with.
    struct Row {
        uint32_t flags;
        const char* section;  // "P1", or "lang" for the language section
        std::function<bool(TransferTest&, uint32_t)> takes;
        std::vector<std::string> header;  // written header keys
    };
    // The four-key header the context produces. Language and OS kind are 0 here because this test
    // does not set them.
    const std::vector<std::string> four = {"RstVersion=332", "RstMachine=117", "RstLanguage=0", "RstOSKind=0"};
    // Stamp and free-size writes carry only the version key, as WriteRstHeader with its last
    // argument 1 does in HeaderKeysInOrder.
    const std::vector<std::string> versionOnly = {"RstVersion=332"};
    const Row rows[] = {
        // Whole settings file: no job passwords or file names, no stamp words.
        {0x2, "P1", [](TransferTest&, uint32_t id) {
             return Walked(id) && !StampWord(id) && !Auth(id) && !LockInfo(id) && !JobSpecific(id);
         }, four},
        // Preset file: the whole-file settings and the job file names, never a password.
        {0x2 | 0x4, "P1", [](TransferTest&, uint32_t id) {
             return Walked(id) && !StampWord(id) && !Auth(id) && !LockInfo(id) && !Password(id);
         }, four},
        {0x2 | 0x4 | 0x2000, "P1", [](TransferTest& t, uint32_t id) {
             return Walked(id) && t.Group(id, kFlagPresetGroup) && !StampWord(id) && !Auth(id) && !LockInfo(id) &&
                    !Password(id);
         }, four},
        {0x2 | 0x4 | 0x20000, "P1", [](TransferTest& t, uint32_t id) {
             return Walked(id) && t.Group(id, kFlagPresetGroup) && !StampWord(id) && !Auth(id) && !LockInfo(id) &&
                    !Password(id);
         }, four},
        {0x2 | 0x10, "P1", [](TransferTest& t, uint32_t id) {
             return Walked(id) && t.Group(id, kFlagQualityGroup) && !StampWord(id) && !Auth(id) && !LockInfo(id) &&
                    !Password(id);
         }, four},
        {0x2 | 0x20, "P1", [](TransferTest& t, uint32_t id) {
             // A stamp write takes the stamp group plus the stamp words 1052 to 1062, which the
             // whole-file rows leave out.
             return Walked(id) && (t.Group(id, kFlagStampGroup) || StampWord(id)) && !Auth(id) && !LockInfo(id) &&
                    !Password(id);
         }, versionOnly},
        {0x2 | 0x80, "P1", [](TransferTest&, uint32_t id) { return In(id, 936, 940); }, versionOnly},
        // Printer level: the file printer settings, without the user code copy.
        {0x2 | 0x100, "P1", [](TransferTest&, uint32_t id) {
             // The printer-level write draws from 10012 to 10442. It leaves out 10273, which
             // IsUserCodeSetting names, and 10354 and 10355.
             return In(id, 10012, 10442) && id != 10273 && id != 10354 && id != 10355;
         }, four},
        {0x800 | 0x2, "VDLXRsdSection", [](TransferTest& t, uint32_t id) {
             return Walked(id) && t.Group(id, kFlagPresetGroup) && !StampWord(id) && !Auth(id) && !LockInfo(id) &&
                    !Password(id);
         }, four},
        {0x1000 | 0x2, "P1", [](TransferTest&, uint32_t id) {
             return In(id, 936, 1292) && !StampWord(id) && !Auth(id) && !LockInfo(id) && !Password(id);
         }, four},
    };
    for (const Row& r : rows) {
        // Each row starts without a file, so WrittenIds sees only this row's write.
        std::filesystem::remove(Host(kFile));
        ASSERT_EQ(TransferSettingsSection(nullptr, kFile, r.flags, ctx_), 1) << std::hex << r.flags;
        EXPECT_EQ(GetLoadStatus(ctx_), 0u);
        // The design trays and the accounting code are excluded from every row. The predicates
        // list only what differs between flag words.
        IdSet want = Where([&](uint32_t id) { return r.takes(*this, id) && !DesignTray(id) && !AccountingCode(id); });
        IdSet got = WrittenIds(r.section);
        // Guards against a row predicate that matches nothing, which would make the set comparison
        // below pass trivially.
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(got, want) << "flags 0x" << std::hex << r.flags << ":" << Diff(got, want);
        // The header comparison also fixes the header's position relative to the other keys only
        // through their order in SectionLines; WrittenIds skips these keys.
        EXPECT_EQ(HeaderKeys(r.section), r.header) << std::hex << r.flags;
    }
}

// Each row offers a file that names every setting twice, in a headed "P1" section and a headerless
// language section. The row reads it and then compares the change-marked ids with the row's
// predicate.
TEST_F(TransferTest, ReadSetsPerFlagWord) {
    struct Row {
        uint32_t flags;
        std::function<bool(TransferTest&, uint32_t)> takes;
    };
    const Row rows[] = {
        // Whole settings file: no header fields, notifications, job passwords or
        // file names, authentication or lock values, printer-level values; the
        // stamp words and the disk space are read when present.
        {0x1, [](TransferTest&, uint32_t id) {
             // Ids 1 to 5 are never read by a whole read; IsNonHeaderSetting in IdLists draws its
             // line between 5 and 6.
             return (In(id, 6, 717) || In(id, 936, 1292)) && id != 562 && id != 563 && !Password(id) && id != 608 &&
                    id != 609 && id != 683 && !Auth(id) && !LockInfo(id);
         }},
        {0x1 | 0x4, [](TransferTest& t, uint32_t id) {
             return Walked(id) && t.Group(id, kFlagPresetGroup) && !Auth(id) && !LockInfo(id);
         }},
        // A quality set never names the set in force.
        {0x1 | 0x10, [](TransferTest& t, uint32_t id) {
             return Walked(id) && t.Group(id, kFlagQualityGroup) && !Auth(id) && !LockInfo(id) &&
                    id != sid::rdmUserPrintMacro;
         }},
        {0x1 | 0x10 | 0x1000, [](TransferTest& t, uint32_t id) {
             return In(id, 936, 1292) && t.Group(id, kFlagQualityGroup) && !Auth(id) && !LockInfo(id);
         }},
        // Language section: no header settings and no job notification.
        {0x1 | 0x8, [](TransferTest&, uint32_t id) {
             return (In(id, 6, 717) || In(id, 936, 1292)) && id != 530 && id != 531 && id != 562 && id != 563 &&
                    !Auth(id) && !LockInfo(id);
         }},
        // Printer level: never the user code copy nor an administrator lock.
        {0x1 | 0x100, [](TransferTest&, uint32_t id) {
             return In(id, 10012, 10442) && id != 10273 && id != 10354 && id != 10355 && !In(id, 10386, 10433) &&
                    id != 10442;
         }},
    };
    for (const Row& r : rows) {
        // Resets the language so the header FullSection writes and the section name Lang() returns
        // come from the same value, whatever the previous row's read left.
        SetSettingValue(ctx_, sid::rdmLanguageID, 0);
        // The language section gets no header, since language reads do no header test (see
        // HeaderChecks).
        PutFile(FullSection("P1") + FullSection(Lang(), false));
        ClearChangeMarks();
        TransferSettingsSection(nullptr, kFile, r.flags, ctx_);
        EXPECT_EQ(GetLoadStatus(ctx_), 0u) << std::hex << r.flags;
        IdSet want = Where([&](uint32_t id) { return r.takes(*this, id) && !DesignTray(id) && !AccountingCode(id); });
        IdSet got = MarkedIds();
        EXPECT_EQ(got, want) << "flags 0x" << std::hex << r.flags << ":" << Diff(got, want);
    }
}

TEST_F(TransferTest, WholeReadResultAndPresetNumber) {
    PutFile(FullSection("P1"));
    SetSettingValue(ctx_, sid::dmCopies, 3);
    // A complete file with a matching header gives result 1. The copies take the file's "1" over
    // the 3 set before.
    EXPECT_EQ(TransferSettingsSection(nullptr, kFile, kSettingsRead, ctx_), 1);
    EXPECT_EQ(Value(sid::dmCopies), 1u);
    // The whole read leaves the low byte of the preset number at 255, even though the file offers
    // "1" for it.
    EXPECT_EQ(Value(sid::rdmPresetNo) & 0xFF, 255u) << "whatever the file says";
    // A successful read marks the work area dirty.
    EXPECT_EQ(ctx_->workArea->dirty, 1u);
    // Puts the language back to 0 so the bare headers below, with RstLanguage=0, match. They also
    // lack RstOSKind, which the header check does not demand.
    SetSettingValue(ctx_, sid::rdmLanguageID, 0);
    // A missing key leaves its setting and makes the result 0; the others are read.
    PutFile("[P1]\r\nRstVersion=332\r\nRstMachine=117\r\nRstLanguage=0\r\ndmCopies=9\r\n");
    // Only dmCopies is present, so every other key is missing. The result drops to 0, but the
    // status stays 0 and the present key is still read.
    EXPECT_EQ(TransferSettingsSection(nullptr, kFile, kSettingsRead, ctx_), 0);
    EXPECT_EQ(GetLoadStatus(ctx_), 0u);
    EXPECT_EQ(Value(sid::dmCopies), 9u);
    EXPECT_EQ(Value(sid::rdmPresetNo) & 0xFF, 255u);
    // A preset read keeps the preset number from the file.
    PutFile("[P1]\r\nRstVersion=332\r\nRstMachine=117\r\nRstLanguage=0\r\nrdmPresetNo=4\r\n");
    SettingDescriptor* preset = D(sid::rdmPresetNo);
    // Sets bit 0x4 in the preset number's own descriptor flags, which lets this preset read take
    // the file's value instead of holding 255.
    preset->flags |= 0x4;
    TransferSettingsSection(nullptr, kFile, kSettingsRead | kSettingsPreset, ctx_);
    EXPECT_EQ(Value(sid::rdmPresetNo), 4u);
}

// ---- header -----------------------------------------------------------------------------------

TEST_F(TransferTest, HeaderChecks) {
    // An accepted read answers 0 here: the section lacks the other settings.
    struct Case {
        // One read: the header lines, the flag word, the expected result and load status, and the
        // copies value afterwards.
        const char* header;
        uint32_t flags;
        int result;
        uint32_t status;
        uint32_t copies;  // after the read; 5 = not read
    } const cases[] = {
        {"RstVersion=332\r\nRstMachine=117\r\nRstLanguage=0\r\n", 0x1, 0, 0, 9},
        {"RstVersion=399\r\nRstMachine=117\r\nRstLanguage=0\r\n", 0x1, 0, 0, 9},
        {"RstVersion=300\r\nRstMachine=117\r\nRstLanguage=0\r\n", 0x1, 0, 0, 9},
        {"RstVersion=400\r\nRstMachine=117\r\nRstLanguage=0\r\n", 0x1, 1, 1, 5},
        {"RstVersion=299\r\nRstMachine=117\r\nRstLanguage=0\r\n", 0x1, 1, 1, 5},
        {"RstVersion=332\r\nRstLanguage=0\r\n", 0x1, 1, 1, 5},  // no machine
        {"RstVersion=332\r\nRstMachine=118\r\nRstLanguage=0\r\n", 0x1, 1, 1, 5},
        {"RstVersion=332\r\nRstMachine=117\r\nRstLanguage=2\r\n", 0x1, 1, 1, 5},
        {"RstMachine=117\r\nRstLanguage=0\r\n", 0x1, 1, 1, 5},
        {"RstVersion=332\r\nRstMachine=117\r\n", 0x1 | 0x4, 1, 1, 5},
        // Copy reads have no header test; language reads neither.
        {"", 0x1 | 0x4 | 0x2000, 0, 0, 9},
        {"", 0x1 | 0x8, 0, 0, 9},
        // Stamp sections: read with or without a version, whatever the machine.
        {"", 0x1 | 0x20, 0, 0, 9},
        {"RstVersion=332\r\nRstMachine=1\r\n", 0x1 | 0x20, 0, 0, 9},
        {"RstVersion=400\r\n", 0x1 | 0x20, 0, 0, 9},
    };
    SettingDescriptor* copies = D(sid::dmCopies);
    // Gives dmCopies the preset and stamp group flags, so that the group-restricted rows read it
    // like the others.
    copies->flags |= kFlagPresetGroup | kFlagStampGroup;  // let the group reads take it
    for (const Case& c : cases) {
        SetSettingValue(ctx_, sid::dmCopies, 5);
        // Language reads (0x8) and the 0x2000 copy reads both read from the language section; all
        // other rows use "P1".
        std::string section = (c.flags & 0x2008) ? Lang() : "P1";
        // dmCopies=9 follows the header in every case. A copies value of 9 afterwards shows the
        // section was read, and 5 shows it was refused.
        PutFile("[" + section + "]\r\n" + c.header + "dmCopies=9\r\n");
        EXPECT_EQ(TransferSettingsSection(nullptr, kFile, c.flags, ctx_), c.result) << c.header << c.flags;
        EXPECT_EQ(GetLoadStatus(ctx_), c.status) << c.header << c.flags;
        EXPECT_EQ(Value(sid::dmCopies), c.copies) << c.header << c.flags;
    }
}

TEST_F(TransferTest, VersionFamily) {
    struct Case {
        uint32_t a, b;
        int same;
    } const cases[] = {{332, 399, 1}, {332, 300, 1}, {332, 400, 0}, {332, 299, 0}, {65536 + 332, 399, 1}, {0, 99, 1}};
    // The cases fix the family rule by example. 332 pairs with 300 and 399 but not with 299 or
    // 400. 65536+332 still pairs with 399, and 0 pairs with 99.
    for (const Case& c : cases) EXPECT_EQ(IsSameVersionFamily(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(TransferTest, MissingFileIsNotLoadedAndNotCreated) {
    // The fixture starts without kFile, so this read has no file to open.
    EXPECT_FALSE(std::filesystem::exists(Host(kFile)));
    SetSettingValue(ctx_, sid::dmCopies, 5);
    EXPECT_EQ(TransferSettingsSection(nullptr, kFile, kSettingsRead, ctx_), 0);
    EXPECT_EQ(GetLoadStatus(ctx_), kLoadStatusNotLoaded);
    // A failed read creates no file on its way.
    EXPECT_FALSE(std::filesystem::exists(Host(kFile)));
    EXPECT_EQ(Value(sid::dmCopies), 5u);
    // A file that cannot be loaded: status 2.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\vdlx\\folder.rst", nullptr));
    EXPECT_EQ(TransferSettingsSection(nullptr, u"C:\\vdlx\\folder.rst", kSettingsRead, ctx_), 0);
    EXPECT_EQ(GetLoadStatus(ctx_), kLoadStatusNotLoaded);
    // Paths without a drive letter are refused.
    for (const char16_t* path : {u"\\\\srv\\share\\a.rst", u"a.rst", u""}) {
        EXPECT_EQ(TransferSettingsSection(nullptr, path, kSettingsWrite, ctx_), 0);
        EXPECT_EQ(TransferSettingsSection(nullptr, path, kSettingsRead, ctx_), 0);
    }
}

TEST_F(TransferTest, HeaderKeysInOrder) {
    SetSettingValue(ctx_, sid::rdmLanguageID, 2);
    SetSettingValue(ctx_, sid::rdmOSKind, 2);
    PutFile("");
    // Writing with last argument 0 appends the four header keys in a fixed order, taking language
    // and OS kind from the context.
    ASSERT_EQ(WriteRstHeader(kFile, nullptr, ctx_, u"Sec", 0), 1);
    EXPECT_EQ(FileText(), "[Sec]\r\nRstVersion=332\r\nRstMachine=117\r\nRstLanguage=2\r\nRstOSKind=2\r\n");
    ASSERT_EQ(WriteRstHeader(kFile, nullptr, ctx_, u"Stamp", 1), 1);
    EXPECT_EQ(FileText(), "[Sec]\r\nRstVersion=332\r\nRstMachine=117\r\nRstLanguage=2\r\nRstOSKind=2\r\n"
                          "[Stamp]\r\nRstVersion=332\r\n");
    // Answers 0 for a text whose version keys sit only in the "Sec" and "Stamp" sections, and 1
    // once a "P1" section carries RstVersion.
    EXPECT_EQ(HasRstVersion(kFile, ctx_), 0);
    PutFile("[P1]\r\nRstVersion=1\r\nRstOSKind=1\r\n");
    EXPECT_EQ(HasRstVersion(kFile, ctx_), 1);
}

// A version of the same major version but older converts the settings
// before they are read: the fixture model's conversion step moves rdmScaleH
// up by one per version.
class TransferModelTest : public TransferTest {
protected:
    // Loads the fixture model, relocates it into the context and allocates the evaluation stack.
    // These are what let a read run the model's conversion step.
    void SetUp() override {
        TransferTest::SetUp();
        block_ = imagetest::Serialize(imagetest::ReadFile(testsupport::FixturesDir() + "/models/devmode/DMTEST.VDL"));
        ASSERT_GT(block_.length, 0u);
        ctx_->modelImage = RelocateModelImage(block_.data(), block_.length);
        ASSERT_NE(ctx_->modelImage, nullptr);
        ASSERT_EQ(AllocEvalStack(ctx_), 0);
    }
    void TearDown() override {
        // The evaluation stack is freed only when SetUp got as far as installing the image. The
        // image pointer is then dropped before the base teardown runs.
        if (ctx_ && ctx_->modelImage) {
            FreeEvalStack(ctx_);
            ctx_->modelImage = nullptr;
        }
        TransferTest::TearDown();
    }
    imagetest::Block block_;
};

TEST_F(TransferModelTest, OlderVersionIsConvertedBeforeTheRead) {
    struct Case {
        // The version written into the header, whether the file also carries rdmScaleH=150, and
        // the scale expected after the read.
        uint32_t version;
        bool keyInFile;
        uint32_t scale;
    } const cases[] = {
        {330, false, 102},  // two steps, nothing read over them
        {330, true, 150},   // the file's value is read after the conversion
        {232, false, 100},  // another major version: refused, nothing converted
        {332, false, 100},
        {331, false, 101},
    };
    // Starting from 100 each case, version 330 is two steps behind 332 and yields 102, and 331
    // yields 101. A file value read afterwards overrides the converted one.
    for (const Case& c : cases) {
        SetSettingValue(ctx_, sid::rdmScaleH, 100);
        PutFile("[P1]\r\nRstVersion=" + std::to_string(c.version) + "\r\nRstMachine=117\r\nRstLanguage=0\r\n" +
                (c.keyInFile ? "rdmScaleH=150\r\n" : ""));
        TransferSettingsSection(nullptr, kFile, kSettingsRead, ctx_);
        EXPECT_EQ(Value(sid::rdmScaleH), c.scale) << c.version << " " << c.keyInFile;
    }
}

// ---- locks ------------------------------------------------------------------------------------

TEST_F(TransferTest, LockedDifferenceRefusesTheWholeRead) {
    SetSettingValue(ctx_, sid::dmDefaultSource, 7);
    SetSettingValue(ctx_, sid::dmCopies, 5);
    // Id 10419 is one of the lock switches 10418 to 10433 that the lock tests reset and set.
    SetSettingValue(ctx_, 10419, 1);  // tray locked
    const std::string head = "[P1]\r\nRstVersion=332\r\nRstMachine=117\r\nRstLanguage=0\r\n";
    PutFile(head + "dmCopies=2\r\ndmDefaultSource=8\r\n");
    // The locked default source differs in the file (8 against 7), so the whole read is refused.
    // Not even the unlocked copies are taken.
    EXPECT_EQ(TransferSettingsSection(nullptr, kFile, kSettingsRead, ctx_), 0);
    EXPECT_EQ(GetLoadStatus(ctx_), kLoadStatusLockedDifference);
    EXPECT_EQ(Value(sid::dmCopies), 5u);
    EXPECT_EQ(Value(sid::dmDefaultSource), 7u);
    // The locked value itself: read.
    PutFile(head + "dmCopies=2\r\ndmDefaultSource=7\r\n");
    TransferSettingsSection(nullptr, kFile, kSettingsRead, ctx_);
    EXPECT_EQ(GetLoadStatus(ctx_), 0u);
    EXPECT_EQ(Value(sid::dmCopies), 2u);
    // Only whole reads are refused; any other read keeps the locked value.
    PutFile(std::string("[").append(Lang()) + "]\r\ndmCopies=4\r\ndmDefaultSource=8\r\n");
    TransferSettingsSection(nullptr, kFile, kSettingsRead | kSettingsLanguage, ctx_);
    EXPECT_EQ(GetLoadStatus(ctx_), 0u);
    EXPECT_EQ(Value(sid::dmCopies), 4u);
    EXPECT_EQ(Value(sid::dmDefaultSource), 7u);
}

// A read of part of a file (a preset, a quality entry, a section): a locked
// group keeps its locked value, an unlocked one takes the file's own value
// from a lock mark the file still carries.
TEST_F(TransferTest, PartialReadsHoldTheLocksAndHonourLockMarks) {
    struct Case {
        const char* name;
        // Ids 10418 to 10433 are the lock switches reset before each case; 10422 takes effect only
        // together with 10421.
        uint16_t lock;  // lock bit set (10422 with 10421), 0 none
        uint16_t id;
        uint32_t current;
        std::string lines;  // the file's lines for the setting
        uint32_t after;
    } const cases[] = {
        {"tray locked: the file's value is not taken", 10419, 13, 7, "dmDefaultSource=8", 7},
        {"tray locked: the mark changes nothing", 10419, 13, 7, "dmDefaultSource=8\r\ndmDefaultSourceLock=3", 7},
        {"tray unlocked: the mark is the file's own value", 0, 13, 7, "dmDefaultSource=8\r\ndmDefaultSourceLock=3", 3},
        {"tray unlocked, no mark: the file's value", 0, 13, 7, "dmDefaultSource=8", 8},
        {"duplex type locked", 10423, 94, 2, "rdmDuplexType=1", 2},
        {"N-up type locked with the kind", 10421, 92, 1, "rdmNUPType=4", 1},
        {"all N-up kinds: a kind of 1-4 is taken", 10422, 91, 2, "rdmNUPPOSTKind=3", 3},
        {"all N-up kinds: another kind is not", 10422, 91, 2, "rdmNUPPOSTKind=6", 2},
        {"resolution locked", 10425, 152, 3, "rdmDstResolutionBoth=1", 3},
        {"another setting is never held", 10419, sid::dmCopies, 1, "dmCopies=3\r\ndmCopiesLock=2", 3},
    };
    // The duplex unit installed: the duplex lock holds only with it.
    SetSettingValue(ctx_, sid::rdmSourceOptionTypeDuplex, 1);
    for (const Case& c : cases) {
        // Every lock switch is cleared first, so each case sees only its own lock.
        for (uint16_t l = 10418; l <= 10433; ++l) SetSettingValue(ctx_, l, 0);
        if (c.lock) SetSettingValue(ctx_, c.lock, 1);
        if (c.lock == 10422) SetSettingValue(ctx_, 10421, 1);
        SetSettingValue(ctx_, c.id, c.current);
        // The lines go into the language section, which needs no header, so only the lock logic
        // decides the outcome.
        PutFile(std::string("[").append(Lang()) + "]\r\n" + c.lines + "\r\n");
        TransferSettingsSection(nullptr, kFile, kSettingsRead | kSettingsLanguage, ctx_);
        EXPECT_EQ(GetLoadStatus(ctx_), 0u) << c.name;
        EXPECT_EQ(Value(c.id), c.after) << c.name;
    }
    // Without the unit the duplex lock holds nothing: the file's type is read.
    SetSettingValue(ctx_, sid::rdmSourceOptionTypeDuplex, 0);
    SetSettingValue(ctx_, 94, 2);
    PutFile(std::string("[").append(Lang()) + "]\r\nrdmDuplexType=1\r\n");
    TransferSettingsSection(nullptr, kFile, kSettingsRead | kSettingsLanguage, ctx_);
    EXPECT_EQ(GetLoadStatus(ctx_), 0u);
    // Without the unit, the type comes from the file (1), with all locks still cleared from the
    // last case.
    EXPECT_EQ(Value(94), 1u);
}

TEST_F(TransferTest, TheLockedHeaderTextStaysAfterTheLockWhileTheFontComesBack) {
    // All locks cleared: both the header text (114) and its font (115) are free to be read.
    for (uint16_t l = 10418; l <= 10433; ++l) SetSettingValue(ctx_, l, 0);
    PutFile(std::string("[").append(Lang()) +
            "]\r\nrdmHFString=Locked\r\nrdmHFStringLock=Own\r\nrdmHFFontName=Arial\r\nrdmHFFontNameLock=Courier\r\n");
    TransferSettingsSection(nullptr, kFile, kSettingsRead | kSettingsLanguage, ctx_);
    WCHAR text[300] = {};
    GetSettingText(ctx_, D(114), text);
    // The header text keeps the plain key's value, ignoring its mark, while the font takes its
    // mark ("Courier") over its plain value.
    EXPECT_EQ(std::u16string(text), u"Locked");
    GetSettingText(ctx_, D(115), text);
    EXPECT_EQ(std::u16string(text), u"Courier");
    // While locked neither is read.
    SetSettingValue(ctx_, 10427, 1);
    SetSettingText(ctx_, D(114), u"Admin");
    TransferSettingsSection(nullptr, kFile, kSettingsRead | kSettingsLanguage, ctx_);
    GetSettingText(ctx_, D(114), text);
    EXPECT_EQ(std::u16string(text), u"Admin");
    GetSettingText(ctx_, D(115), text);
    EXPECT_EQ(std::u16string(text), u"Courier");
}

// A whole file whose checked settings match still cannot bring a locked
// setting outside the check's list (the duplex type) in.
TEST_F(TransferTest, AWholeReadKeepsALockedSettingTheCheckDoesNotCompare) {
    // Only lock 10423, which holds the duplex type (94) when the duplex unit is installed, is set.
    for (uint16_t l = 10418; l <= 10433; ++l) SetSettingValue(ctx_, l, 0);
    SetSettingValue(ctx_, 10423, 1);
    const std::string head = "[P1]\r\nRstVersion=332\r\nRstMachine=117\r\nRstLanguage=0\r\n";
    PutFile(head + "rdmFuncSelectDuplex=1\r\nrdmDuplexType=1\r\ndmCopies=6\r\n");
    // With the duplex unit the lock holds the type; without it the lock
    // holds nothing and the file's type comes in.
    for (bool unit : {true, false}) {
        SCOPED_TRACE(unit ? "with the unit" : "without the unit");
        SetSettingValue(ctx_, sid::rdmSourceOptionTypeDuplex, unit ? 1 : 0);
        SetSettingValue(ctx_, sid::rdmFuncSelectDuplex, 1);
        SetSettingValue(ctx_, 94, 2);
        SetSettingValue(ctx_, sid::dmCopies, 1);
        TransferSettingsSection(nullptr, kFile, kSettingsRead, ctx_);
        EXPECT_EQ(GetLoadStatus(ctx_), 0u);
        EXPECT_EQ(Value(sid::dmCopies), 6u);
        // The copies are read in both passes, so the whole read is never refused. Only the type
        // depends on the unit: 2 is held with it, and 1 comes from the file without it.
        EXPECT_EQ(Value(94), unit ? 2u : 1u);
    }
}

TEST_F(TransferTest, CompareLockedSettingTable) {
    struct Case {
        // The lock switch set, the setting, its current value, the file's value (null leaves the
        // key out) and the expected answer of the comparison.
        uint16_t lock;  // lock switch set, 0 none
        uint16_t id;
        uint32_t value;
        const char* fileValue;  // null: key missing
        int same;
    } const cases[] = {
        {0, 13, 7, "8", 1},  // no lock: any value
        {10419, 13, 7, "8", 0},
        {10419, 13, 7, "7", 1},
        {10419, 13, 7, nullptr, 0},
        {10419, 13, 7, "", 0},
        {10420, 54, 3, "3", 1},
        {10421, 56, 1, "0", 0},
        {10421, 91, 2, "3", 0},
        {10422, 91, 2, "3", 1},  // all N-up kinds locked: 1-4 accepted
        {10422, 91, 2, "5", 0},
        {10423, 58, 1, "1", 1},
        {10424, 209, 2, "1", 0},
        {10425, 38, 600, "600", 1},
        {10426, 697, 2, "1", 0},
        {10426, 15, 2, "2", 1},
        {10427, 1009, 4, "4", 1},
        {10427, 67, 1, "0", 0},
    };
    for (const Case& c : cases) {
        for (uint16_t l = 10418; l <= 10433; ++l) SetSettingValue(ctx_, l, 0);
        // Same lock setup as the partial-read test: every switch cleared, then the case's own,
        // with 10421 joining 10422.
        if (c.lock) SetSettingValue(ctx_, c.lock, 1);
        if (c.lock == 10422) SetSettingValue(ctx_, 10421, 1);
        SetSettingValue(ctx_, c.id, c.value);
        const WCHAR* key = GetSettingKeyName(ctx_->settingTable, c.id);
        // The section "S" holds only this one key, or nothing when fileValue is null.
        PutFile("[S]\r\n" + (c.fileValue ? Narrow(key) + "=" + c.fileValue + "\r\n" : std::string()));
        // Answers 1 when no lock covers the setting or the file's value equals the current one. A
        // missing key or an empty value answers 0 under a lock.
        EXPECT_EQ(CompareLockedSettingWithFile(ctx_, kFile, u"S", key, c.id), c.same)
            << c.lock << " " << c.id << " " << (c.fileValue ? c.fileValue : "(missing)");
    }
    // A null key name answers 0.
    EXPECT_EQ(CompareLockedSettingWithFile(ctx_, kFile, u"S", nullptr, 13), 0);
    int count = 0;
    // Reports through count how many settings the lock check covers; the test expects 24.
    LockableSettings(&count);
    EXPECT_EQ(count, 24);
}

TEST_F(TransferTest, LockedHeaderTextComparesAsText) {
    SettingDescriptor* hf = D(114);
    SetSettingText(ctx_, hf, u"Confidential");
    SetSettingValue(ctx_, 10427, 1);
    PutFile("[S]\r\nrdmHFString=Confidential\r\n");
    // Under lock 10427 the header text is compared as a string: an equal text answers 1 and a
    // different one answers 0.
    EXPECT_EQ(CompareLockedSettingWithFile(ctx_, kFile, u"S", u"rdmHFString", 114), 1);
    PutFile("[S]\r\nrdmHFString=Public\r\n");
    EXPECT_EQ(CompareLockedSettingWithFile(ctx_, kFile, u"S", u"rdmHFString", 114), 0);
}

TEST_F(TransferTest, PrinterLockSettingsAreWrittenButNeverReadBack) {
    SetSettingValue(ctx_, 10354, 1);
    SetSettingValue(ctx_, 10419, 1);
    SetSettingValue(ctx_, 10386, 0);
    PutFile("");
    // A write of the printer lock settings over 10001 to 10442 answers 1 and adds the lock keys to
    // the printer's "P1" section.
    EXPECT_EQ(TransferPrinterLockSettings(kFile, kSettingsWrite, ctx_, 10001, 10442), 1);
    Keys keys;
    for (auto& [k, v] : SectionLines(FileText(), "P1")) keys[k] = v;
    EXPECT_EQ(keys["rdmPrnFuncAuthenticationMode"], "1");
    // 10386 itself was set to 0, yet its key says 1. The write sets it from the lock switches
    // (10419 here) and then restores it, as the check on 10386 below shows.
    EXPECT_EQ(keys["rdmLockInfoLockInfo"], "1") << "stands for any lock set";
    EXPECT_EQ(keys["rdmLock000InfoBitTray"], "1");
    EXPECT_EQ(keys["rdmLockDstResolutionBoth"], "0");
    // The test expects exactly 20 keys for this write.
    EXPECT_EQ(keys.size(), 2u + 1u + 16u + 1u);
    EXPECT_EQ(Value(10386), 0u) << "put back after the write";
    // Read: the lock settings never come back from the file; the
    // authentication modes only when the printer's data can be written.
    for (uint16_t l = 10418; l <= 10433; ++l) SetSettingValue(ctx_, l, 0);
    SetSettingValue(ctx_, 10354, 0);
    // Reading the same file with every lock cleared and 10354 at 0 answers 1 but sets neither back
    // to the file's 1.
    EXPECT_EQ(TransferPrinterLockSettings(kFile, kSettingsRead, ctx_, 10001, 10442), 1);
    EXPECT_EQ(Value(10419), 0u);
    EXPECT_EQ(Value(10354), 0u);
    // Other flag words move nothing.
    std::string before = FileText();
    // A language write leaves the file byte for byte as it was, though it still answers 1.
    EXPECT_EQ(TransferPrinterLockSettings(kFile, kSettingsWrite | kSettingsLanguage, ctx_, 10001, 10442), 1);
    EXPECT_EQ(FileText(), before);
    // A path without a drive letter answers 0.
    EXPECT_EQ(TransferPrinterLockSettings(u"x.rst", kSettingsWrite, ctx_, 10001, 10442), 0);
}

// ---- section rewrite --------------------------------------------------------------------------

TEST_F(TransferTest, WriteReplacesOnlyItsSectionAndPutsItFirst) {
    // "P1" sits between other sections and holds a stale key and a job password. The write must
    // drop both and keep every other section.
    const std::string others = "[condition]\r\nModel=117\r\n[P1]\r\nold=1\r\nrdmJOBPassword=x\r\n[disable]\r\nA=1\r\n"
                               "[Other]\r\nB=2\r\n";
    PutFile(others);
    SetSettingValue(ctx_, sid::dmCopies, 3);
    ASSERT_EQ(TransferSettingsSection(nullptr, kFile, kSettingsWrite, ctx_), 1);
    const std::string text = FileText();
    // The new "P1" section starts the file, header first.
    ASSERT_EQ(text.rfind("[P1]\r\nRstVersion=332\r\n", 0), 0u) << text.substr(0, 80);
    const size_t rest = text.find("[condition]");
    ASSERT_NE(rest, std::string::npos);
    // The other sections follow in their old order, and the old "P1" is gone entirely.
    EXPECT_EQ(text.substr(rest), "[condition]\r\nModel=117\r\n[disable]\r\nA=1\r\n[Other]\r\nB=2\r\n");
    EXPECT_EQ(text.find("old=1"), std::string::npos);
    Keys keys;
    for (auto& [k, v] : SectionLines(text, "P1")) keys[k] = v;
    EXPECT_EQ(keys["dmCopies"], "3");
    // Read back into a context with other values.
    SetSettingValue(ctx_, sid::dmCopies, 1);
    // A read of what was just written passes its own header check and brings the copies back from
    // 1 to 3.
    TransferSettingsSection(nullptr, kFile, kSettingsRead, ctx_);
    EXPECT_EQ(GetLoadStatus(ctx_), 0u);
    EXPECT_EQ(Value(sid::dmCopies), 3u);
}

TEST_F(TransferTest, BracketsInTheSectionNameBecomeCommas) {
    SetSettingValue(ctx_, sid::dmCopies, 6);
    // Writes under a given section name instead of the printer's name.
    ASSERT_EQ(TransferSettingsSectionAs(nullptr, kFile, kSettingsWrite, ctx_, u"Desk [2]"), 1);
    // Each '[' and ']' in the name becomes ',', so the name cannot close or open a section header
    // early.
    EXPECT_EQ(FileText().rfind("[Desk ,2,]\r\nRstVersion=332\r\n", 0), 0u);
    // The name is used in place of the printer name only during the transfer, and "P1" is restored
    // afterwards.
    EXPECT_EQ(Narrow(GetPrinterName(ctx_)), "P1") << "the printer name is put back";
    SetSettingValue(ctx_, sid::dmCopies, 1);
    // Reading with the same name finds the section because the same replacement applies.
    TransferSettingsSectionAs(nullptr, kFile, kSettingsRead, ctx_, u"Desk [2]");
    EXPECT_EQ(GetLoadStatus(ctx_), 0u);
    EXPECT_EQ(Value(sid::dmCopies), 6u);
}

TEST_F(TransferTest, FreeSizeSectionReadsIntoTheSourceSettings) {
    SettingDescriptor* name = D(936);
    SetSettingText(ctx_, name, u"Card");
    SetSettingValue(ctx_, 937, 4000);
    SetSettingValue(ctx_, 938, 6000);
    SetSettingValue(ctx_, 939, 2);
    SetSettingValue(ctx_, 940, 1);
    // The free-size write takes 936 to 940 under their own keys, with a version-only header, into
    // a file that otherwise starts empty.
    ASSERT_EQ(TransferSettingsSectionAs(nullptr, kFile, kSettingsWrite | kSettingsFreeSize, ctx_, u"FreeSize1us"), 1);
    EXPECT_EQ(FileText(), "[FreeSize1us]\r\nRstVersion=332\r\nwdmFreeSizeName=Card\r\nwdmFreeSizeWidth=4000\r\n"
                          "wdmFreeSizeLength=6000\r\nwdmFreeSizeTray=2\r\nwdmFreeSizeOrient=1\r\n");
    // The source free-size read takes the same five keys into 941 to 945: each value lands five
    // ids above the setting it was written from.
    TransferSettingsSectionAs(nullptr, kFile, kSettingsRead | kSettingsSourceFreeSize, ctx_, u"FreeSize1us");
    EXPECT_EQ(GetLoadStatus(ctx_), 0u);
    std::vector<WCHAR> text(40, 0);
    GetSettingText(ctx_, D(941), text.data());
    EXPECT_EQ(std::u16string(text.data()), u"Card");
    EXPECT_EQ(Value(942), 4000u);
    EXPECT_EQ(Value(943), 6000u);
    EXPECT_EQ(Value(944), 2u);
    EXPECT_EQ(Value(945), 1u);
}

TEST_F(TransferTest, StampTransferJoinsThePatternValuesToTheStampGroup) {
    // Before any stamp write, the stamp words carry no stamp group flag.
    EXPECT_FALSE(Group(1052, kFlagStampGroup));
    ASSERT_EQ(TransferSettingsSectionAs(nullptr, kFile, kSettingsWrite | kSettingsStamp, ctx_, u"Stamp3us"), 1);
    // The stamp write puts kFlagStampGroup on each of 1052 to 1062, and the flag stays after the
    // write.
    for (uint16_t id = 1052; id <= 1062; ++id) EXPECT_TRUE(Group(id, kFlagStampGroup)) << id;
    EXPECT_TRUE(WrittenIds("Stamp3us").count(1052));
    // A whole write still leaves them out.
    ASSERT_EQ(TransferSettingsSection(nullptr, kFile, kSettingsWrite, ctx_), 1);
    // A whole write leaves the stamp words out even once they carry the stamp group flag.
    EXPECT_FALSE(WrittenIds("P1").count(1052));
}

// ---- module events ----------------------------------------------------------------------------

struct EventLog {
    // Flag word and path of each section-transferred event, in arrival order.
    std::vector<std::pair<int64_t, std::u16string>> transferred;
    // Id that the setting-transfer event keeps out by answering 1. The default 0 keeps nothing out
    // unless a setting has id 0.
    uint32_t keepOut = 0;
    // Whether the file existed when a write's event came, and the lines the
    // module puts into the section (none when empty).
    std::vector<bool> fileThere;
    // Line appended under "ModuleKey" to a write's section; an empty string appends nothing.
    std::u16string moduleLine;
    // When set, the module reports a failed append for any event that offers lines.
    bool failLine = false;
} g_events;

// Handles two events and answers 0 to any other. Answering 1 on a setting's transfer event keeps
// that setting out of the file in both directions.
int FixtureModuleEvent(PrinterContext*, uint32_t event, void* param, void*) {
    if (event == kEventSettingTransfer) {
        auto* e = static_cast<SettingTransferEvent*>(param);
        if (uint32_t(e->descriptor->id) == g_events.keepOut) e->answer = 1;
        return 1;
    }
    if (event == kEventSectionTransferred) {
        auto* e = static_cast<SectionTransferredEvent*>(param);
        g_events.transferred.emplace_back(e->flags, e->path);
        // Records whether the file already exists when the event arrives. The second test uses
        // this to show the event comes before the rewrite.
        g_events.fileThere.push_back(GetFileAttributesW(e->path) != INVALID_FILE_ATTRIBUTES);
        // Only an event that offers lines (a write) gets the module line or the failure.
        if (e->lines && !g_events.moduleLine.empty())
            AppendIniLine(e->lines, u"ModuleKey", g_events.moduleLine.c_str());
        if (e->lines && g_events.failLine) e->failed = 1;
        return 1;
    }
    return 0;
}
// A single module entry whose only callback is the event handler. FixtureTable reports a count of
// 1.
const FeatureModuleEntry kFixtureRows[] = {{0, nullptr, nullptr, nullptr, FixtureModuleEvent}};
const FeatureModuleEntry* FixtureTable(int32_t* count) {
    *count = 1;
    return kFixtureRows;
}

class TransferModuleTest : public TransferTest {
protected:
    void SetUp() override {
        // The log is reset and the hooks installed before the base SetUp, so the context is built
        // with the module present.
        g_events = EventLog{};
        SetModuleHooks(&hooks_);
        TransferTest::SetUp();
    }
    void TearDown() override {
        // Hooks are removed only after the base teardown, so anything the teardown triggers still
        // finds the module.
        TransferTest::TearDown();
        SetModuleHooks(nullptr);
    }
    ModuleHooks hooks_{nullptr, FixtureTable};
};

TEST_F(TransferModuleTest, AModuleKeepsASettingOutAndHearsOfTheTransfer) {
    g_events.keepOut = sid::dmCopies;
    SetSettingValue(ctx_, sid::dmCopies, 3);
    ASSERT_EQ(TransferSettingsSection(nullptr, kFile, kSettingsWrite, ctx_), 1);
    IdSet written = WrittenIds("P1");
    // The kept-out copies are missing from the write, while the paper size shows the rest of the
    // section was written.
    EXPECT_FALSE(written.count(sid::dmCopies));
    EXPECT_TRUE(written.count(sid::dmPaperSize));
    PutFile("[P1]\r\nRstVersion=332\r\nRstMachine=117\r\nRstLanguage=0\r\ndmCopies=9\r\ndmPaperSize=5\r\n");
    TransferSettingsSection(nullptr, kFile, kSettingsRead, ctx_);
    // The read also skips the kept-out setting: the copies keep 3 while the paper size takes 5.
    EXPECT_EQ(Value(sid::dmCopies), 3u);
    EXPECT_EQ(Value(sid::dmPaperSize), 5u);
    // One event per transfer: the write, then the read, each with its own flag word and the same
    // path.
    ASSERT_EQ(g_events.transferred.size(), 2u);
    EXPECT_EQ(g_events.transferred[0].first, int64_t(kSettingsWrite));
    EXPECT_EQ(g_events.transferred[0].second, kFile);
    EXPECT_EQ(g_events.transferred[1].first, int64_t(kSettingsRead));
    // A refused header raises no event.
    PutFile("[P1]\r\ndmCopies=1\r\n");
    TransferSettingsSection(nullptr, kFile, kSettingsRead, ctx_);
    EXPECT_EQ(g_events.transferred.size(), 2u);
}

// A module's own lines go into the section in the same one rewrite: the
// write's event comes before the file is written, with the section's text.
TEST_F(TransferModuleTest, AModulesLinesGoIntoTheOneRewrite) {
    g_events.moduleLine = u"kept";
    ASSERT_EQ(TransferSettingsSection(nullptr, kFile, kSettingsWrite, ctx_), 1);
    ASSERT_EQ(g_events.fileThere.size(), 1u);
    // On this first write the file did not exist yet when the event came, so the module's lines
    // enter the same rewrite.
    EXPECT_FALSE(g_events.fileThere[0]);
    const std::string text = FileText(kFile);
    EXPECT_EQ(text.rfind("[P1]\r\n", 0), 0u);
    // The module line appears inside the written "P1" section.
    EXPECT_NE(text.find("\r\nModuleKey=kept\r\n"), std::string::npos) << text.substr(0, 200);
    // A line the module refuses (one that would add lines) writes nothing;
    // one it could not append fails the write.
    g_events.moduleLine = u"two\nlines";
    // A value with a line break makes the whole write answer 0, and the earlier file stays
    // untouched.
    EXPECT_EQ(TransferSettingsSection(nullptr, kFile, kSettingsWrite, ctx_), 0);
    EXPECT_EQ(FileText(kFile), text);
    g_events.moduleLine.clear();
    g_events.failLine = true;
    // A module reporting failure makes the write answer 0.
    EXPECT_EQ(TransferSettingsSection(nullptr, kFile, kSettingsWrite, ctx_), 0);
}

// ---- printer-level settings text -------------------------------------------------------------

TEST_F(TransferTest, PrinterSettingsTextAfterAWholeSave) {
    SetSettingValue(ctx_, 10012, 64);
    // 10004 and 10005 are set to non-zero values to show the save writes 0 for their keys without
    // changing the settings.
    SetSettingValue(ctx_, 10004, 3);  // font-list references
    SetSettingValue(ctx_, 10005, 0x12345);
    SettingDescriptor* dll = D(10273);
    SetSettingText(ctx_, dll, u"U4711");
    SetSettingValue(ctx_, 10419, 1);
    // Creates the data directory and gives the path where a whole save puts the printer-level
    // text.
    const std::u16string path = DataFile(u"Quistal.txt");
    ASSERT_EQ(TransferSettingsSection(nullptr, kFile, kSettingsWrite, ctx_), 1);
    const std::string text = FileText(path.c_str());
    // The printer-level section starts its own file.
    ASSERT_EQ(text.rfind("[VDLXPrnSection]\r\n", 0), 0u) << text.substr(0, 60);
    Keys keys;
    for (auto& [k, v] : SectionLines(text, "VDLXPrnSection")) keys[k] = v;
    EXPECT_EQ(keys["rdmPrinterMemory"], "64");
    EXPECT_EQ(keys["rdmFontTableNum"], "0");
    EXPECT_EQ(keys["rdmFontTable"], "0");
    EXPECT_EQ(keys["rdmLockInfoLockInfo"], "1");
    EXPECT_EQ(keys.count("rdmServerLogCode"), 0u);
    EXPECT_EQ(keys.count("rdmLogCode"), 0u);
    EXPECT_EQ(keys.count("rdmDllLogCode"), 0u);
    EXPECT_EQ(keys.count("wdmPrintPostTray1Name"), 1u);
    // Neither the user code copy's key nor its text reaches the file.
    EXPECT_EQ(text.find("U4711"), std::string::npos);
    // The settings still hold the values set above, and the lock summary 10386 is back at 0 after
    // the save.
    EXPECT_EQ(Value(10004), 3u);
    EXPECT_EQ(Value(10005), 0x12345u);
    EXPECT_EQ(Value(10386), 0u);
}

TEST_F(TransferTest, FontListReferencesAreNeverTakenFromAFile) {
    SetSettingValue(ctx_, 10004, 2);
    SetSettingValue(ctx_, 10005, 0x777);
    PutFile("[Sec]\r\nrdmFontTableNum=9\r\nrdmFontTable=123456\r\nrdmDeviceFont=5\r\nrdmPrinterMemory=32\r\n");
    // A printer-range read of 10001 to 10442 from section "Sec" of kFile.
    TransferPrinterSettingsRange(kFile, kSettingsRead, ctx_, u"Sec", 10001, 10442);
    EXPECT_EQ(Value(10004), 2u);
    EXPECT_EQ(Value(10005), 0x777u);
    // The font-list references (10004, 10005 and 10007 here) keep their values, while the printer
    // memory takes the file's 32.
    EXPECT_EQ(Value(10007), 0u);
    EXPECT_EQ(Value(10012), 32u);
}

TEST_F(TransferTest, FindIniTextSection) {
    const char text[] = "[a]\r\nx=1\r\n[Office]\r\ny=2\r\nz=3\r\n[b]\r\n[OFFICE2]\r\n";
    // The length given excludes the terminating NUL.
    const uint32_t n = uint32_t(sizeof text - 1);
    uint32_t length = 0;
    // The match ignores case. The span runs from the header to the next section header, giving
    // "[Office]" with its two lines.
    const char* at = FindIniTextSection("office", text, n, &length);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(std::string(at, length), "[Office]\r\ny=2\r\nz=3\r\n");
    // "Office2" matches "[OFFICE2]". An empty last section gives just its header line.
    at = FindIniTextSection("Office2", text, n, &length);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(std::string(at, length), "[OFFICE2]\r\n");
    // A prefix of a section name does not match, and a null length pointer is accepted.
    EXPECT_EQ(FindIniTextSection("Offic", text, n, nullptr), nullptr);
    // "[a]\r\n" and "x=1\r\n" take 10 bytes and "[Office]\r\n" 10 more, so a length of 20 stops
    // before "[b]".
    EXPECT_EQ(FindIniTextSection("b", text, 20, nullptr), nullptr) << "only the given length";
    // "[Office]" starts at byte 10, so a length of 12 cuts its header and nothing is found.
    EXPECT_EQ(FindIniTextSection("Office", text, 12, nullptr), nullptr) << "a name cut by the length";
}

// ---- texts that would add lines -------------------------------------------------------------

// A setting's text or a section name with a line break would plant keys or
// sections in the file: the write is refused whole and the file stays as it was.
TEST_F(TransferTest, ATextThatAddsLinesIsNeverWritten) {
    const std::string before = "[Other]\r\nk=1\r\n";
    // The header text carries CRLF and a key, which a line-based file would take as a separate
    // key.
    ASSERT_NE(SetSettingText(ctx_, D(sid::rdmHFString), u"x\r\nChapterMax=77"), nullptr);
    for (uint32_t flags : {uint32_t(kSettingsWrite), uint32_t(kSettingsWrite | kSettingsPreset)}) {
        PutFile(before);
        // The error is cleared before each write, so the check below sees this call's value.
        ctx_->workArea->loadSystemError = 0;
        EXPECT_EQ(TransferSettingsSection(nullptr, kFile, flags, ctx_), 0) << std::hex << flags;
        EXPECT_EQ(ctx_->workArea->loadSystemError, DWORD(ERROR_INVALID_DATA));
        EXPECT_EQ(FileText(), before) << std::hex << flags;
    }
    ASSERT_NE(SetSettingText(ctx_, D(sid::rdmHFString), u"one line"), nullptr);
    ctx_->workArea->loadSystemError = 0;
    // A section name with CRLF is refused in the same way, with ERROR_INVALID_DATA and the file
    // unchanged.
    EXPECT_EQ(TransferSettingsSectionAs(nullptr, kFile, kSettingsWrite, ctx_, u"Mine\r\nDefaultRst=C:\\x.rst"), 0);
    EXPECT_EQ(ctx_->workArea->loadSystemError, DWORD(ERROR_INVALID_DATA));
    EXPECT_EQ(FileText(), before);
    // The same section of one line is written.
    EXPECT_EQ(TransferSettingsSectionAs(nullptr, kFile, kSettingsWrite, ctx_, u"Mine"), 1);
    EXPECT_NE(FileText().find("[Mine]\r\n"), std::string::npos);
}

// ---- passwords, keys and the user code ---------------------------------------------------------

// A settings or preset file of the shared data directory may be another
// user's: loading it never takes that user's accounting code, and a save never
// leaves the own code there.
TEST_F(TransferTest, TheUserCodeStaysWithTheUser) {
    // The user's own code, which a write must never carry into a file.
    ASSERT_NE(SetSettingText(ctx_, D(sid::rdmUserCode), u"MINE42"), nullptr);
    for (uint32_t flags : {uint32_t(kSettingsWrite), uint32_t(kSettingsWrite | kSettingsPreset)}) {
        std::filesystem::remove(Host(kFile));
        ASSERT_EQ(TransferSettingsSection(nullptr, kFile, flags, ctx_), 1) << std::hex << flags;
        EXPECT_EQ(FileText().find("MINE42"), std::string::npos) << std::hex << flags;
    }
    const std::string key = Narrow(GetSettingKeyName(ctx_->settingTable, sid::rdmUserCode));
    ASSERT_FALSE(key.empty());
    for (uint32_t flags : {uint32_t(kSettingsRead), uint32_t(kSettingsRead | kSettingsPreset)}) {
        std::string file = FullSection("P1");
        // The leading "\n" anchors the key at a line start, so the search cannot hit a longer key
        // that merely ends in the same name.
        const std::string plain = "\n" + key + "=T\r\n";
        const size_t at = file.find(plain);
        ASSERT_NE(at, std::string::npos);
        // Puts another user's code in place of the "T" that FullSection wrote for the user code.
        PutFile(file.replace(at, plain.size(), "\n" + key + "=THEIRS7\r\n"));
        ASSERT_NE(FileText().find("THEIRS7"), std::string::npos);
        TransferSettingsSection(nullptr, kFile, flags, ctx_);
        WCHAR code[64] = {};
        GetSettingText(ctx_, D(sid::rdmUserCode), code);
        // Neither a whole read nor a preset read replaces the own code.
        EXPECT_EQ(std::u16string(code), u"MINE42") << std::hex << flags;
    }
}

// The passwords and keys, which are secrets, and the user code, which is no
// secret but the user's own, never reach a file.
TEST_F(TransferTest, NoWriteEverPutsAPasswordOrTheUserCodeIntoAFile) {
    // The user code, the password ids and 1143 to 1148 (the Auth and Password ids above).
    const uint16_t keptOut[] = {sid::rdmUserCode, 207, 208, 610, 682, 1143, 1144, 1145, 1146, 1147, 1148};
    for (uint16_t id : keptOut) {
        SettingDescriptor* d = D(id);
        ASSERT_NE(SetSettingText(ctx_, d, u"Pw0rd"), nullptr) << id;
        // Every group flag is added, so that group-restricted writes would take them if only the
        // group decided.
        d->flags |= kFlagPresetGroup | kFlagQualityGroup | kFlagStampGroup;  // even a setting of every group
    }
    SettingDescriptor* dll = D(10273);
    SetSettingText(ctx_, dll, u"U4711");
    const std::u16string quistal = DataFile(u"Quistal.txt");
    // The flag words cover the whole, preset, copy, quality, stamp, free-size, printer-level,
    // fixed-section and upper-range writes.
    const uint32_t words[] = {0x2,   0x6,   0x2006, 0x20006, 0x12,   0x22,
                              0x82,  0x102, 0x802,  0x1002,  0x8002, 0x10002};
    for (uint32_t flags : words) {
        std::filesystem::remove(Host(kFile));
        ASSERT_EQ(TransferSettingsSection(nullptr, kFile, flags, ctx_), 1) << std::hex << flags;
        const std::string text = FileText();
        EXPECT_EQ(text.find("Pw0rd"), std::string::npos) << std::hex << flags;
        EXPECT_EQ(text.find("U4711"), std::string::npos) << std::hex << flags;
        for (uint16_t id : keptOut)
            EXPECT_EQ(("\n" + text).find(std::string("\n").append(Narrow(GetSettingKeyName(ctx_->settingTable, id))) + "="),
                      std::string::npos)
                << id << " flags " << std::hex << flags;
    }
    // The printer-level text, the lock settings and the stored default section.
    ASSERT_NE(FileText(quistal.c_str()).find("[VDLXPrnSection]"), std::string::npos);
    EXPECT_EQ(FileText(quistal.c_str()).find("U4711"), std::string::npos);
    // Saving the default section writes into the data ini under "[P1.DefaultSection]", and none of
    // the secrets or the user code copy's key appear there.
    ASSERT_EQ(SaveDefaultSection(ctx_), 1);
    const std::string data = FileText(GetDataIniPath(ctx_));
    ASSERT_NE(data.find("[P1.DefaultSection]"), std::string::npos);
    EXPECT_EQ(data.find("Pw0rd"), std::string::npos);
    EXPECT_EQ(data.find("U4711"), std::string::npos);
    EXPECT_EQ(data.find("rdmDllLogCode"), std::string::npos);
}

TEST_F(TransferTest, APrinterLevelReadNeverLiftsALock) {
    // Sets every lock and administrator setting from 10386 to 10433, plus 10442, to 1.
    for (uint16_t id = 10386; id <= 10433; ++id) SetSettingValue(ctx_, id, 1);
    SetSettingValue(ctx_, 10442, 1);
    std::string s = "[P1]\r\nRstVersion=332\r\nRstMachine=117\r\nRstLanguage=0\r\nrdmPrinterMemory=128\r\n";
    // The file offers 0 for each of them that has a key name, next to a printer memory of 128.
    for (uint16_t id = 10386; id <= 10442; ++id)
        if (const WCHAR* k = GetSettingKeyName(ctx_->settingTable, id)) s += Narrow(k) + "=0\r\n";
    PutFile(s);
    TransferSettingsSection(nullptr, kFile, kSettingsRead | kSettingsPrinterLevel, ctx_);
    EXPECT_EQ(GetLoadStatus(ctx_), 0u);
    // The memory is read while every lock value stays at 1.
    EXPECT_EQ(Value(10012), 128u);
    for (uint16_t id = 10386; id <= 10433; ++id) EXPECT_EQ(Value(id), 1u) << id;
    EXPECT_EQ(Value(10442), 1u);
}

TEST(SettingSelection, IdLists) {
    struct Case {
        int (*test)(uint32_t);
        uint32_t id;
        int expected;
    } const cases[] = {
        {IsNonHeaderSetting, 0, 0},       {IsNonHeaderSetting, 5, 0},       {IsNonHeaderSetting, 6, 1},
        {IsWholeFileSetting, 6, 1},       {IsWholeFileSetting, 207, 0},     {IsWholeFileSetting, 681, 1},
        {IsWholeFileSetting, 683, 0},     {IsWholeFileSetting, 717, 1},     {IsWholeFileSetting, 718, 0},
        {IsWholeFileSetting, 936, 1},     {IsWholeFileSetting, 1292, 1},    {IsWholeFileSetting, 1293, 0},
        {IsWholeFileSetting, 1600, 1},    {IsWholeFileSetting, 10001, 0},   {IsWholeFileSetting, 1147, 0},
        {IsFilePrinterSetting, 10011, 0}, {IsFilePrinterSetting, 10012, 1}, {IsFilePrinterSetting, 10354, 0},
        {IsFilePrinterSetting, 10442, 1}, {IsFilePrinterSetting, 10443, 0}, {IsFilePrinterSetting, 1496, 0},
        {IsNotAuthenticationSetting, 1143, 0}, {IsNotAuthenticationSetting, 1146, 1},
        {IsNotAuthenticationSetting, 1148, 0}, {IsNotAuthenticationSetting, 0, 0},
        {IsNotJobNotifySupportSetting, 562, 0}, {IsNotJobNotifySupportSetting, 530, 1},
        {IsNotJobNotifySetting, 530, 0},  {IsNotJobNotifySetting, 532, 1},
        {IsNotLockInfoSetting, 1233, 0},  {IsNotLockInfoSetting, 1248, 0},  {IsNotLockInfoSetting, 1249, 1},
        {IsNotJobSpecificSetting, 681, 0}, {IsNotJobSpecificSetting, 684, 1}, {IsNotJobSpecificSetting, 1147, 0},
        {IsLockInfoSettingId, 0, 1},      {IsLockInfoSettingId, 10386, 1},  {IsLockInfoSettingId, 10387, 0},
        {IsLockInfoSettingId, 10418, 1},  {IsLockInfoSettingId, 10433, 1},  {IsLockInfoSettingId, 10442, 1},
        {IsAdminLockSetting, 10400, 1},   {IsAdminLockSetting, 10434, 0},   {IsUserCodeSetting, 10273, 1},
        {IsUserCodeSetting, 10004, 0},    {IsKeptOutOfSharedFiles, 610, 1}, {IsKeptOutOfSharedFiles, 609, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.test(c.id), c.expected) << c.id;
}

}  // namespace
